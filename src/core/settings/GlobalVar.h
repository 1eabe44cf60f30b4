#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/error/Error.h"
#include "core/settings/IniFile.h"

namespace veldra {

// Name of the settings file in the executable's folder.
inline constexpr char kSettingsFileName[] = "MORVEX.Ini";

// Largest settings file read; a larger one is treated as unreadable (defaults
// on load, and a save refuses to replace it).
inline constexpr std::size_t kMaxSettingsFileBytes = std::size_t{1} << 20;

// The application's settings. One object, GVar, lives for the whole process:
// it reads "MORVEX.Ini" when created and writes its keys back when destroyed,
// and whenever Save is called. The file lies in SettingsFolderFor's folder:
// beside the program, or in the user's configuration folder.
//
// Keys read, in this order (default when absent or not a number):
//   [DISP] MTOP 100, MLFT 100, MWIDTH 1000, MHEIGHT 700 (integers)
//   [HOSP] AUTO_UPLOAD false (boolean)
//   [INST] CODE "" , [FIND] USE_CHART "N" (texts)
//   [PATH] XLSX empty (text list), [PATH] RESULT "" (text)
// Keys written, in this order:
//   [MODE] USE_FLAG, TIME; [DISP] MTOP, MLFT, MWIDTH, MHEIGHT; [INST] CODE;
//   [FIND] USE_CHART; [HOSP] AUTO_UPLOAD; [PATH] XLSX, RESULT.
// The program's own section, after the eleven: [VELDRA] RECENT1 .. RECENT5,
// the last result roots chosen, newest first; read when there, written only
// while the list holds a folder (docs/decisions.md, "Recent result folders").
// Other sections, keys and lines of the file are neither read nor changed.
class TGlobalVar {
 public:
  // `exeFolder` is the folder of the running executable; a path separator is
  // added when it lacks one. Loads the file; never creates it.
  explicit TGlobalVar(std::string exeFolder);
  // Saves. A failure is passed to the shutdown failure handler, never thrown.
  virtual ~TGlobalVar();

  TGlobalVar(const TGlobalVar&) = delete;
  TGlobalVar& operator=(const TGlobalVar&) = delete;

  // Reads the nine keys from the file. An unreadable file gives the defaults
  // and says why in LoadFailure. Without any settings file (a first start)
  // the CFX96 is chosen and the result root is FirstStartResultRoot.
  void Load();
  // Writes the eleven keys into the file as it is on disk now, so that lines
  // another process added since the load stay. The file is replaced as a
  // whole, and only when its bytes change. Throws Error (kSettingsFile, the
  // cause as its detail), with the file and the fields unchanged, when the
  // file cannot be written.
  void Save() const;

  // SettingsFolder + "MORVEX.Ini".
  std::string SettingsFilePath() const { return SettingsFolder + kSettingsFileName; }

  // The field side of Load and Save, on a file already in memory.
  void LoadFrom(const IniFile& ini);
  void SaveTo(IniFile& ini) const;

  // Receives the message of a save that fails while the object is destroyed,
  // when no window is left to show it. By default the message goes to stderr.
  using SaveFailureHandler = std::function<void(const std::string& message)>;
  void SetShutdownSaveFailureHandler(SaveFailureHandler handler) {
    shutdownSaveFailure_ = std::move(handler);
  }

  std::string InstCode;        // selected instrument: "0", "1", "2" or "-1"; kept as read
  std::string ExePath;         // the executable's folder, with a trailing separator
  std::string SettingsFolder;  // where the settings file lies, with a trailing separator
  std::int32_t ModeTime = 0;
  std::int32_t MainTop = 0;
  std::int32_t MainLeft = 0;
  std::int32_t MainWidth = 0;
  std::int32_t MainHeight = 0;
  bool UseFlag = false;
  std::string UseChart;
  bool HospAutoUpload = false;
  std::string ResultPath;                // the export folder
  std::vector<std::string> XlsxPaths;    // the result root folder (zero or one line)
  std::vector<std::string> RecentRoots;  // result roots chosen last, newest first
  // Why the last Load found a settings file it could not read ("it is a
  // folder"); empty when it read one or there was none. See docs/decisions.md,
  // "Messages name the real cause".
  std::string LoadFailure;

 private:
  SaveFailureHandler shutdownSaveFailure_;
};

// How many result roots FILE > RECENT keeps.
inline constexpr std::size_t kRecentRootCount = 5;
inline constexpr char kRecentSection[] = "VELDRA";

// Puts root first in the recent list: an equal entry already there moves up,
// an empty root changes nothing, and the list keeps kRecentRootCount entries.
void AddRecentRoot(std::vector<std::string>& recent, const std::string& root);

// The one settings object of the process; null before CreateGVar and after
// FreeGVar.
extern TGlobalVar* GVar;

// Creates GVar for the executable's folder (which loads the file). Throws
// std::logic_error when GVar already exists.
TGlobalVar& CreateGVar(std::string exeFolder);
// Destroys GVar, which saves the file; does nothing when there is none.
void FreeGVar();

// The result root of a first start: the demonstration runs beside the program,
// in the installed share folder or in the build tree, else the home folder.
std::string FirstStartResultRoot(const std::string& exePath);

// The share folder of an installed program (exeFolder/../share/veldra-viewer/),
// where the reference table and the demonstration runs lie.
std::string InstalledShareFolder(const std::string& exeFolder);

// Name of the reference table workbook, beside the program or in the share folder.
inline constexpr char kReferenceTableFileName[] = "pnResult2.xls";

// Where the reference table is read from: beside the program, else in the
// installed share folder.
std::string ReferenceTablePath(const std::string& exePath);

// Where the settings file lies: beside the program when one is there, or when
// the program is a portable copy (its reference table beside it, not only in
// the installed share folder) whose folder is writable; otherwise in the
// user's configuration folder. See docs/decisions.md, "Settings beside a
// portable copy, in the user's folder for an installed program".
std::string SettingsFolderFor(const std::string& exeFolder);

}  // namespace veldra
