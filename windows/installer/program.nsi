# SPDX-License-Identifier: GPL-3.0-or-later
; Installs one program for the current user only, without administrator
; rights, into %LOCALAPPDATA%\Programs\<Product>, with a Start menu entry and
; an entry in "Apps & Features". The uninstaller removes the program and its
; entries, and the folders the setup made once they are empty; the user's
; settings (%APPDATA%\Sarnhold) and missions stay.
; Installing over an earlier version first runs that version's uninstaller,
; so nothing it installed and this one does not stays behind. While the
; program runs, nothing is written: with pages the setup asks to close it,
; silent (/S) it ends with exit code 2; the uninstaller, too, removes
; nothing while the program runs.
;   makensis -DNAME=sarnhold -DPRODUCT=Sarnhold -DVERSION=1.4 -DSTAGE=<folder of the zip's files>
;            -DICON=<.ico> -DOUTFILE=<setup.exe> program.nsi
; 64-bit like the programs: a Windows without 32-bit support runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\de.kelvoran_gruppe.${NAME}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show
ShowUninstDetails show
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1031 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1031 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1031 "FileDescription" "Einrichtung von ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1031 "CompanyName" "Kelvoran-Gruppe"
VIAddVersionKey /LANG=1031 "LegalCopyright" "Freie Software unter der GNU GPL, Version 3 oder später"

!include "MUI2.nsh"
!include "LogicLib.nsh"
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}\Lizenzen\LIESMICH.txt"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE EnsureNotRunning
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE un.EnsureNotRunning
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "German"

Var Running ; the folder from which the program runs, empty when it does not

; The same check for the setup and (with UN "un.") for the uninstaller;
; WHAT names the one that stops: "die Einrichtung", "die Deinstallation".
!macro RUNNING_CHECK UN WHAT
; Sets $Running to $0 where the program in folder $0 runs: Windows lets no
; one open a running program's file for writing. Opening it changes nothing.
Function ${UN}RunsFrom
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\${NAME}.exe"
    ClearErrors
    FileOpen $1 "$0\${NAME}.exe" a
    ${If} ${Errors}
      StrCpy $Running $0
    ${Else}
      FileClose $1
    ${EndIf}
  ${EndIf}
FunctionEnd

; Before anything is written or removed: is the program running from the
; chosen folder or from where it was installed? With pages the user is
; asked to close it (or to cancel); silent, it ends with exit code 2.
Function ${UN}EnsureNotRunning
  retry:
  StrCpy $Running ""
  StrCpy $0 $INSTDIR
  Call ${UN}RunsFrom
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  Call ${UN}RunsFrom
  ${If} $Running == ""
    Return
  ${EndIf}
  ${If} ${Silent}
    SetErrorLevel 2
    Quit
  ${EndIf}
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} läuft noch ($Running\${NAME}.exe).$\r$\n$\r$\nBitte beenden Sie ${PRODUCT} und wählen Sie „Wiederholen“. „Abbrechen“ beendet ${WHAT}, ohne etwas zu ändern." IDRETRY retry
  SetErrorLevel 2
  Quit
FunctionEnd
!macroend
!insertmacro RUNNING_CHECK "" "die Einrichtung"
!insertmacro RUNNING_CHECK "un." "die Deinstallation"

; Deletes the key $0 below HKCU when it holds neither keys nor values (a
; key that is not there reads as empty; deleting it changes nothing).
Function un.DeleteKeyIfEmpty
  EnumRegKey $1 HKCU $0 0
  EnumRegValue $2 HKCU $0 0
  ${If} $1 == ""
  ${AndIf} $2 == ""
    DeleteRegKey /ifempty HKCU $0
  ${EndIf}
FunctionEnd

Function .onInit
  ${If} ${Silent}
    Call EnsureNotRunning
  ${EndIf}
FunctionEnd

Function un.onInit
  ${If} ${Silent}
    Call un.EnsureNotRunning
  ${EndIf}
FunctionEnd

Section "${PRODUCT}"
  SetShellVarContext current
  Call EnsureNotRunning
  ; An earlier version goes first, by its own uninstaller and list: files
  ; it had and this version has not must not stay. The settings stay.
  ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\Deinstallieren.exe"
    DetailPrint "Entferne die frühere Version aus $0"
    ExecWait '"$0\Deinstallieren.exe" /S _?=$0' $1
    ${If} $1 != 0
      DetailPrint "Die frühere Version ließ sich nicht ganz entfernen ($1)."
    ${EndIf}
    Delete "$0\Deinstallieren.exe"
    RMDir "$0"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\Deinstallieren.exe"
  ; Started from the Start menu, the program works in the user's Documents,
  ; never in its own folder.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\${NAME}.exe" "" "$INSTDIR\${NAME}.exe" 0
  SetOutPath "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Kelvoran-Gruppe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${NAME}.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Deinstallieren.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Deinstallieren.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there goes: a folder the user chose is never
; emptied blindly, and the settings in %APPDATA% are not touched. Folders
; go only when empty: %LOCALAPPDATA%\Programs, which the setup made where it
; was missing, stays while another program is installed there.
Section "Uninstall"
  SetShellVarContext current
  Call un.EnsureNotRunning
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !include "${FILELIST}"
  Delete "$INSTDIR\Deinstallieren.exe"
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  ; Qt's file dialog writes into settings all Qt programs share; the
  ; programs take back what it wrote, and the keys Qt made for it go here
  ; when nothing else is in them.
  StrCpy $0 "Software\QtProject\OrganizationDefaults"
  Call un.DeleteKeyIfEmpty
  StrCpy $0 "Software\QtProject"
  Call un.DeleteKeyIfEmpty
SectionEnd
