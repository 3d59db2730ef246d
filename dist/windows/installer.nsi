; SPDX-License-Identifier: MIT
; The Windows installer, made by scripts/windows with NSIS:
;   makensis -DVERSION=1.1.0 -DPUBLISHER=... -DFILES=DIR -DICON=swirl.ico -DOUTFILE=setup.exe installer.nsi
; DIR holds swirl.exe, swirl.scr, README.txt and LICENSE.txt. It installs swirl.exe under Program
; Files with a Start-menu entry, swirl.scr in System32 where Windows lists screen savers, and an
; uninstaller that Apps & Features lists and that removes all of it again. /S installs or
; uninstalls silently.

Unicode true
; A 64-bit installer: a 32-bit one would see Program Files (x86) and a redirected System32.
Target amd64-unicode
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\swirl"

Name "swirl"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\swirl"
; Program Files, System32 and HKLM: for every user, as an administrator.
RequestExecutionLevel admin
ManifestDPIAware true

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "swirl"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "swirl ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "MIT licence"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\swirl.exe"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "swirl"
  SetOutPath "$INSTDIR"
  File "${FILES}\swirl.exe"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  ; Windows lists the screen savers it finds in System32.
  SetOutPath "$SYSDIR"
  File "${FILES}\swirl.scr"
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\swirl.lnk" "$INSTDIR\swirl.exe" "" "$INSTDIR\swirl.exe" 0
  WriteUninstaller "$INSTDIR\uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "swirl"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\swirl.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size Apps & Features shows, in KiB: the folder and the screen saver.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  ${GetSize} "$SYSDIR" "/M=swirl.scr /S=0K /G=0" $3 $1 $2
  IntOp $0 $0 + $3
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\swirl.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: whatever else someone put there stays.
  RMDir "$INSTDIR"
  Delete "$SYSDIR\swirl.scr"
  ; Chosen as the screen saver, it would be named there still, a file that is gone (StrCmp
  ; compares without case, as Windows' paths are).
  ReadRegStr $0 HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  StrCmp $0 "$SYSDIR\swirl.scr" 0 +2
    DeleteRegValue HKCU "Control Panel\Desktop" "SCRNSAVE.EXE"
  Delete "$SMPROGRAMS\swirl.lnk"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
