; The Windows setup program of VELDRA Viewer, made by scripts/build-windows:
;   makensis -DVERSION=2.0.0.1 -DSTAGE=<installed layout> -DOUTFILE=<setup.exe> veldra-viewer.nsi
; STAGE holds the installed layout: bin\ (the programs, their DLLs and Qt's
; plugins) and share\veldra-viewer\ (the reference table, the demonstration
; runs). Installed so, the program keeps its settings in
; %APPDATA%\veldra-viewer\ (it tells an installed copy by this layout).
; The uninstaller removes the programs and leaves the user's settings, the
; run index and every export alone. /S installs and uninstalls silently.

Unicode true
Target amd64-unicode
!include "MUI2.nsh"
!include "x64.nsh"

!ifndef VERSION
  !error "VERSION is not defined"
!endif
!ifndef STAGE
  !error "STAGE is not defined"
!endif
!ifndef OUTFILE
  !define OUTFILE "veldra-viewer-${VERSION}-setup.exe"
!endif

!define NAME "VELDRA Viewer"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VELDRA Viewer"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}"
VIAddVersionKey "ProductName" "${NAME}"
VIAddVersionKey "FileDescription" "${NAME} setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "VELDRA Viewer developers"

!define MUI_ICON "${STAGE}\bin\veldra-viewer.ico"
!define MUI_UNICON "${STAGE}\bin\veldra-viewer.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\veldra-viewer.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "${NAME} needs 64-bit Windows." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "VELDRA Viewer" SecMain
  SectionIn RO
  ; A version installed before is replaced whole: no DLL of it stays behind.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share\veldra-viewer"
  SetOutPath "$INSTDIR\bin"
  File /r "${STAGE}\bin\*.*"
  SetOutPath "$INSTDIR\share\veldra-viewer"
  File /r "${STAGE}\share\veldra-viewer\*.*"

  SetOutPath "$INSTDIR\bin"
  SetShellVarContext all
  CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\bin\veldra-viewer.exe" "" \
    "$INSTDIR\bin\veldra-viewer.ico"

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "VELDRA Viewer developers"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\veldra-viewer.ico"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ; Only what the setup put there: the user's settings (%APPDATA%), the run
  ; index and the copied demonstration runs (%LOCALAPPDATA%) and the exports
  ; stay.
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share\veldra-viewer"
  RMDir "$INSTDIR\share"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
