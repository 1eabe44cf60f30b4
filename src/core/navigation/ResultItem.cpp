#include "core/navigation/ResultItem.h"

#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"

namespace veldra {

Changes OpenResultItem(ViewerData& data, const std::string& path) {
  data.messageLine.clear();
  const Changes changes = Change::MessageLine;
  switch (data.instrument.family) {
    case InstrumentFamily::Cfx96:
      return changes | OpenCfxFolder(data, path);
    case InstrumentFamily::Ab7500:
      return changes | OpenAbFile(data, path);
  }
  return changes;
}

}  // namespace veldra
