; The Windows installer: for the current user, without administrator rights, into the
; user's own programs folder, with a Start-menu shortcut and an entry in the list of
; installed programs. Built by scripts/package-windows.sh with makensis, which passes
; VERSION, BIN (the folder of the executables), ICON, LICENSE, NOTICES (the third-party
; notices, made by scripts/third-party-notices.sh) and OUTFILE.

; The programs are x64: so is the installer (it also runs where no 32-bit layer is).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define PRODUCT "Zorta Preset Converter"
!define PUBLISHER "Kavrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\ZortaPresetConverter"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
; An update goes where the last install went (/D= still chooses another folder).
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "GPL-3.0"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Tells a silent run's caller why it failed: on the standard error it was given, or on
; the console it was started from. Interactively the box says it instead.
!macro TELL_SILENT PREFIX
Function ${PREFIX}tellSilent
    Exch $0
    Push $1
    IfSilent 0 done
    System::Call 'kernel32::GetStdHandle(i -12) p.r1'
    StrCmp $1 0 0 write
        System::Call 'kernel32::AttachConsole(i -1)'
        System::Call 'kernel32::GetStdHandle(i -12) p.r1'
write:
    StrCmp $1 0 done
    StrCmp $1 -1 done
    FileWrite $1 "$0$\r$\n"
done:
    Pop $1
    Pop $0
FunctionEnd
!macroend
!insertmacro TELL_SILENT ""
!insertmacro TELL_SILENT "un."

Function .onInit
    SetShellVarContext current
FunctionEnd

Function un.onInit
    SetShellVarContext current
FunctionEnd

; A running program's file cannot be replaced or removed: every file is checked before
; any is touched, so an update never leaves old and new files mixed.
!macro CHECK_REPLACEABLE PREFIX
Function ${PREFIX}checkReplaceable
retry:
    ClearErrors
    IfFileExists "$INSTDIR\ZortaPresetConverter.exe" 0 windowChecked
        FileOpen $0 "$INSTDIR\ZortaPresetConverter.exe" a
        IfErrors busy
        FileClose $0
windowChecked:
    IfFileExists "$INSTDIR\zorta-convert.exe" 0 commandChecked
        FileOpen $0 "$INSTDIR\zorta-convert.exe" a
        IfErrors busy
        FileClose $0
commandChecked:
    Return
busy:
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running from $INSTDIR.$\r$\nClose it (the window and any zorta-convert), then choose Retry." /SD IDCANCEL IDRETRY retry
    Push "${PRODUCT} is running from $INSTDIR: close it and run this again. Nothing was changed."
    Call ${PREFIX}tellSilent
    SetErrorLevel 2
    Abort "${PRODUCT} is running from $INSTDIR: close it and run this again. Nothing was changed."
FunctionEnd
!macroend
!insertmacro CHECK_REPLACEABLE ""
!insertmacro CHECK_REPLACEABLE "un."

Section "Install"
    SetOutPath "$INSTDIR"
    Call checkReplaceable
    ; Every file is replaced, or the install fails: none is skipped in silence.
    ClearErrors
    SetOverwrite try
    File "${BIN}/ZortaPresetConverter.exe"
    File "${BIN}/zorta-convert.exe"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES}"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    IfErrors 0 written
        Push "Some files in $INSTDIR could not be replaced: close ${PRODUCT} and run this again."
        Call tellSilent
        SetErrorLevel 2
        Abort "Some files in $INSTDIR could not be replaced: close ${PRODUCT} and run this again."
written:

    CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\ZortaPresetConverter.exe" "" "$INSTDIR\ZortaPresetConverter.exe" 0

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\ZortaPresetConverter.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
    ; Only what the installer put there: converted presets in Documents stay. The entry
    ; in the installed programs goes last, and only when the programs are gone, so a
    ; copy that is left can still be uninstalled.
    Call un.checkReplaceable
    Delete "$INSTDIR\ZortaPresetConverter.exe"
    Delete "$INSTDIR\zorta-convert.exe"
    IfFileExists "$INSTDIR\ZortaPresetConverter.exe" kept
    IfFileExists "$INSTDIR\zorta-convert.exe" kept
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
    Return
kept:
    Push "${PRODUCT} could not be removed from $INSTDIR: close it and uninstall again."
    Call un.tellSilent
    SetErrorLevel 2
    Abort "${PRODUCT} could not be removed from $INSTDIR: close it and uninstall again."
SectionEnd
