#include "core/settings/GlobalVar.h"

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "core/error/FileAccess.h"
#include "platform/AtomicFileWrite.h"
#include "platform/FileSystem.h"
#include "platform/WholeFileRead.h"

namespace veldra {

TGlobalVar* GVar = nullptr;

namespace {

// Windows takes "/" as a separator too.
bool EndsWithSeparator(const std::string& path) {
  return !path.empty() && (path.back() == platform::kPathSeparator || path.back() == '/');
}

std::string FolderWithSeparator(std::string folder) {
  if (!folder.empty() && !EndsWithSeparator(folder)) folder += platform::kPathSeparator;
  return folder;
}

void ReportToStandardError(const std::string& message) {
  std::cerr << message << '\n';
}

// The settings file as it is on disk. A file that exists but cannot be read,
// is no plain file or is larger than kMaxSettingsFileBytes is unreadable;
// why is kept in the words of a message.
struct SettingsFile {
  enum class Status { kRead, kMissing, kUnreadable };
  Status status = Status::kMissing;
  std::string bytes;
  std::string whyUnreadable;
};

SettingsFile ReadSettingsFile(const std::string& path) {
  platform::WholeFile file = platform::ReadWholeFile(path, kMaxSettingsFileBytes);
  SettingsFile settings;
  switch (file.status) {
    case platform::FileReadStatus::kRead:
      settings.status = SettingsFile::Status::kRead;
      settings.bytes.assign(file.bytes.begin(), file.bytes.end());
      break;
    case platform::FileReadStatus::kMissing:
      settings.status = SettingsFile::Status::kMissing;
      break;
    case platform::FileReadStatus::kTooLarge:
      settings.status = SettingsFile::Status::kUnreadable;
      settings.whyUnreadable = "it is larger than 1 MB, more than any settings file holds";
      break;
    default:
      settings.status = SettingsFile::Status::kUnreadable;
      settings.whyUnreadable = OpenFailureDetail(file.status, file.reason);
      break;
  }
  return settings;
}

}  // namespace

std::string InstalledShareFolder(const std::string& exeFolder) {
  const char sep = platform::kPathSeparator;
  return FolderWithSeparator(exeFolder) + ".." + sep + "share" + sep + "veldra-viewer" + sep;
}

std::string ReferenceTablePath(const std::string& exePath) {
  const std::string beside = exePath + kReferenceTableFileName;
  if (platform::IsExistingFile(beside)) return beside;
  const std::string installed = InstalledShareFolder(exePath) + kReferenceTableFileName;
  return platform::IsExistingFile(installed) ? installed : beside;
}

std::string SettingsFolderFor(const std::string& exeFolder) {
  const std::string beside = FolderWithSeparator(exeFolder);
  if (platform::IsExistingFile(beside + kSettingsFileName)) return beside;
  const bool installed =
      !platform::IsExistingFile(beside + kReferenceTableFileName) &&
      platform::IsExistingFile(InstalledShareFolder(exeFolder) + kReferenceTableFileName);
  if (!installed && platform::IsWritableFolder(beside)) return beside;
  const std::string user = platform::UserConfigFolder();
  return user.empty() ? beside : user;
}

TGlobalVar::TGlobalVar(std::string exeFolder)
    : ExePath(FolderWithSeparator(std::move(exeFolder))),
      SettingsFolder(SettingsFolderFor(ExePath)),
      shutdownSaveFailure_(ReportToStandardError) {
  Load();
}

TGlobalVar::~TGlobalVar() {
  try {
    Save();
  } catch (const std::exception& error) {
    try {
      if (shutdownSaveFailure_) shutdownSaveFailure_(error.what());
    } catch (...) {
      // A handler that fails has nowhere left to report to.
    }
  } catch (...) {
  }
}

void TGlobalVar::Load() {
  // An unreadable file reads as an empty one.
  const SettingsFile file = ReadSettingsFile(SettingsFilePath());
  LoadFrom(IniFile::Parse(file.bytes));
  LoadFailure = file.whyUnreadable;
  if (file.status != SettingsFile::Status::kMissing) return;
  // No settings file at all: a first start. The CFX96, and the demonstration
  // runs (or the home folder) as the result root; see docs/decisions.md, "A
  // first start without a settings file".
  InstCode = "0";
  XlsxPaths = {FirstStartResultRoot(ExePath)};
}

namespace {

// "bin/../share/x" as "share/x": the root is shown in the path panel.
std::string Tidy(const std::string& path) {
  return platform::NarrowFromPath(platform::PathFromNarrow(path).lexically_normal());
}

}  // namespace

std::string FirstStartResultRoot(const std::string& exePath) {
  const char sep = platform::kPathSeparator;
  const std::string demo = "demo-runs";
  if (platform::IsExistingFolder(exePath + demo)) return exePath + demo;  // beside
  const std::string installed = InstalledShareFolder(exePath) + demo;
  if (platform::IsExistingFolder(installed)) {
    // The installed runs are copied once to the user's data folder, so that
    // exports into the run folders can be tried and never land in the
    // installation, which an update or the uninstaller replaces (Program Files
    // is writable for an administrator and under Wine): see docs/decisions.md,
    // "An installed Windows program knows itself by its layout".
    const std::string data = platform::UserDataFolder();
    if (data.empty()) return Tidy(installed);
    const std::string copy = data + demo;
    if (platform::IsExistingFolder(copy) || platform::CopyFolderTree(installed, copy)) return copy;
    return Tidy(installed);
  }
  const std::string buildTree = exePath + ".." + sep + ".." + sep + demo;
  if (platform::IsExistingFolder(buildTree)) return Tidy(buildTree);
  return platform::HomeFolder();
}

void TGlobalVar::Save() const {
  using Status = SettingsFile::Status;
  const std::string path = SettingsFilePath();
  const SettingsFile current = ReadSettingsFile(path);
  // A file that exists but cannot be read is not replaced: its lines would be lost.
  if (current.status == Status::kUnreadable)
    throw Error(ErrorKind::kSettingsFile, current.whyUnreadable).InFile(path);
  IniFile ini = IniFile::Parse(current.bytes);
  SaveTo(ini);
  const std::string bytes = ini.Serialize();
  if (current.status == Status::kRead && bytes == current.bytes) return;
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  // The user's configuration folder may not exist yet.
  if (current.status == Status::kMissing && SettingsFolder != ExePath)
    platform::MakeFolders(SettingsFolder);
  if (const auto failure = WriteFileAtomically(path, {data, bytes.size()}))
    throw Error(ErrorKind::kSettingsFile, WriteFailureDetail(path, *failure)).InFile(path);
}

void TGlobalVar::LoadFrom(const IniFile& ini) {
  MainTop = ini.ReadInteger("DISP", "MTOP", 100);
  MainLeft = ini.ReadInteger("DISP", "MLFT", 100);
  MainWidth = ini.ReadInteger("DISP", "MWIDTH", 1000);
  MainHeight = ini.ReadInteger("DISP", "MHEIGHT", 700);
  HospAutoUpload = ini.ReadBool("HOSP", "AUTO_UPLOAD", false);
  InstCode = ini.ReadString("INST", "CODE", "");
  UseChart = ini.ReadString("FIND", "USE_CHART", "N");
  XlsxPaths = ini.ReadTextList("PATH", "XLSX");
  ResultPath = ini.ReadString("PATH", "RESULT", "");
  RecentRoots.clear();
  for (std::size_t i = 1; i <= kRecentRootCount; ++i) {
    const std::string root = ini.ReadString(kRecentSection, "RECENT" + std::to_string(i), "");
    if (!root.empty()) RecentRoots.push_back(root);
  }
}

void TGlobalVar::SaveTo(IniFile& ini) const {
  ini.WriteBool("MODE", "USE_FLAG", UseFlag);
  ini.WriteInteger("MODE", "TIME", ModeTime);
  ini.WriteInteger("DISP", "MTOP", MainTop);
  ini.WriteInteger("DISP", "MLFT", MainLeft);
  ini.WriteInteger("DISP", "MWIDTH", MainWidth);
  ini.WriteInteger("DISP", "MHEIGHT", MainHeight);
  ini.WriteString("INST", "CODE", InstCode);
  ini.WriteString("FIND", "USE_CHART", UseChart);
  ini.WriteBool("HOSP", "AUTO_UPLOAD", HospAutoUpload);
  ini.WriteTextList("PATH", "XLSX", XlsxPaths);
  ini.WriteString("PATH", "RESULT", ResultPath);
  // The program's own keys come after the eleven and only once there is a
  // recent folder, so a file without them keeps exactly the eleven.
  // All five are written, so that a shorter list leaves no old entry behind.
  if (!RecentRoots.empty())
    for (std::size_t i = 0; i < kRecentRootCount; ++i)
      ini.WriteString(kRecentSection, "RECENT" + std::to_string(i + 1),
                      i < RecentRoots.size() ? RecentRoots[i] : std::string());
}

void AddRecentRoot(std::vector<std::string>& recent, const std::string& root) {
  if (root.empty()) return;
  std::erase(recent, root);
  recent.insert(recent.begin(), root);
  if (recent.size() > kRecentRootCount) recent.resize(kRecentRootCount);
}

TGlobalVar& CreateGVar(std::string exeFolder) {
  if (GVar) throw std::logic_error("the settings object already exists");
  GVar = new TGlobalVar(std::move(exeFolder));
  return *GVar;
}

void FreeGVar() {
  TGlobalVar* settings = GVar;
  GVar = nullptr;
  delete settings;
}

}  // namespace veldra
