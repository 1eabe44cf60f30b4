#include "core/navigation/ResultItem.h"

#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"
#include "core/import/ImportCommon.h"
#include "core/views/CurveChecks.h"
#include "core/views/ResultList.h"
#include "platform/FileSystem.h"

namespace veldra {

Changes OpenResultItem(ViewerData& data, const std::string& path) {
  const int chosen = data.gdIfState.currentRow;
  data.messageLine.clear();
  Changes changes = Change::MessageLine;
  // The other family's export is named, not opened: docs/decisions.md, "The
  // message line names the instrument of the export".
  const bool folder = platform::IsExistingFolder(path);
  switch (data.instrument.family) {
    case InstrumentFamily::Cfx96:
      changes |= OpenCfxFolder(data, path);
      if (!changes.Has(Change::ResultList) && HoldsAbExport(path))
        data.messageLine = folder ? kMsgChooseAbFolder : kMsgChooseAbFile;
      break;
    case InstrumentFamily::Ab7500:
      if (HoldsCfxRun(path)) {
        data.messageLine = folder ? kMsgChooseCfxFolder : kMsgChooseCfxFile;
        return changes;
      }
      changes |= OpenAbFile(data, path);
      break;
  }
  return changes | ShowOpenedRun(data, changes, chosen);
}

Changes ShowOpenedRun(ViewerData& data, Changes importChanges, int chosenBefore) {
  if (!importChanges.Has(Change::ResultList)) return {};
  // The curves are checked before a row is shown, so its chart shows the flags.
  Changes changes = CheckRunCurves(data) | ChooseResultRowAfterImport(data, chosenBefore);
  // A run that is not the assay's says so on the message line, before a
  // notice of which run is shown; a stop's message stays as it is.
  if (data.assay.checked && !data.assay.Matches()) {
    if (data.messageLine.empty())
      data.messageLine = data.assay.Headline();
    else if (IsNoticeMessage(data.messageLine))
      data.messageLine = data.assay.Headline() + ". " + data.messageLine;
    changes |= Change::MessageLine;
  }
  return changes;
}

}  // namespace veldra
