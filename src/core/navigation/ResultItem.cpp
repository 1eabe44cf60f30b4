#include "core/navigation/ResultItem.h"

#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"
#include "core/views/CurveChecks.h"
#include "core/views/ResultList.h"

namespace veldra {

Changes OpenResultItem(ViewerData& data, const std::string& path) {
  const int chosen = data.gdIfState.currentRow;
  data.messageLine.clear();
  Changes changes = Change::MessageLine;
  switch (data.instrument.family) {
    case InstrumentFamily::Cfx96:
      changes |= OpenCfxFolder(data, path);
      break;
    case InstrumentFamily::Ab7500:
      changes |= OpenAbFile(data, path);
      break;
  }
  return changes | ShowOpenedRun(data, changes, chosen);
}

Changes ShowOpenedRun(ViewerData& data, Changes importChanges, int chosenBefore) {
  if (!importChanges.Has(Change::ResultList)) return {};
  // The curves are checked before a row is shown, so its chart shows the flags.
  return CheckRunCurves(data) | ChooseResultRowAfterImport(data, chosenBefore);
}

}  // namespace veldra
