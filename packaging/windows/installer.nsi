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
; The last page's titles, set at run time: a run refused before anything was touched says so.
Var doneText
Var doneSubCaption
CompletedText "$doneText"
SubCaption 4 "$doneSubCaption"
UninstallSubCaption 2 "$doneSubCaption"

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

; The folder given with /D= (always the last argument), or "" when none was: NSIS
; replaces a folder it cannot use with the default one without a word, and cuts /D=
; from $CMDLINE, so it is read from the process's own command line.
Var askedDir

Function .onInit
    SetShellVarContext current
    StrCpy $doneText "Completed"
    StrCpy $doneSubCaption ": Completed"
    StrCpy $askedDir ""
    System::Call 'kernel32::GetCommandLineW() w.r3'
    StrLen $1 $3
    StrCpy $0 0
find:
    IntCmp $0 $1 done 0 done
    StrCpy $2 $3 4 $0
    StrCmp $2 " /D=" 0 next
        IntOp $0 $0 + 4
        StrCpy $askedDir $3 "" $0
        ; As NSIS does, C:\Folder\ is C:\Folder.
        StrCpy $2 $askedDir "" -1
        StrLen $1 $askedDir
        StrCmp $2 "\" 0 done
        IntCmp $1 3 done done
        StrCpy $askedDir $askedDir -1
        Goto done
next:
    IntOp $0 $0 + 1
    Goto find
done:
FunctionEnd

Function un.onInit
    SetShellVarContext current
    StrCpy $doneText "Completed"
    StrCpy $doneSubCaption ": Completed"
FunctionEnd

; Stops a run before anything was touched: the reason goes to a silent run's caller or
; to the details list, and the last page says that nothing was changed.
!macro REFUSE_UNCHANGED PREFIX
Function ${PREFIX}refuseUnchanged
    Exch $0
    Push $0
    Call ${PREFIX}tellSilent
    DetailPrint "$0"
    StrCpy $doneText "Nothing was changed."
    StrCpy $doneSubCaption ": Nothing was changed"
    SetErrorLevel 2
    Abort "Nothing was changed."
FunctionEnd
!macroend
!insertmacro REFUSE_UNCHANGED ""
!insertmacro REFUSE_UNCHANGED "un."

; Refuses a folder that cannot hold the programs, before anything is written there or
; anywhere else; and a second copy beside one installed in another folder, whose entry
; and shortcut are this one's too.
Function checkFolder
    StrCmp $askedDir "" asked
    StrCmp $askedDir $INSTDIR asked
        Push "The folder $askedDir cannot be used: its drive or a folder above it is missing or is not a folder. Nothing was changed."
        Call refuseUnchanged
asked:
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 "" other
    StrCmp $0 $INSTDIR other
    IfFileExists "$0\ZortaPresetConverter.exe" 0 other
        Push "${PRODUCT} is already installed in $0: uninstall it first, or install into that folder. Nothing was changed."
        Call refuseUnchanged
other:
    ClearErrors
    CreateDirectory "$INSTDIR"
    IfErrors unusable
    ClearErrors
    FileOpen $0 "$INSTDIR\~zorta-setup-probe.tmp" w
    IfErrors unusable
    FileClose $0
    Delete "$INSTDIR\~zorta-setup-probe.tmp"
    Return
unusable:
    Push "The folder $INSTDIR cannot be used: it cannot be created or written to. Nothing was changed."
    Call refuseUnchanged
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
    Call ${PREFIX}refuseUnchanged
FunctionEnd
!macroend
!insertmacro CHECK_REPLACEABLE ""
!insertmacro CHECK_REPLACEABLE "un."

Section "Install"
    Call checkFolder
    SetOutPath "$INSTDIR"
    Call checkReplaceable
    ; Every file is replaced, or the install fails: none is skipped in silence.
    ClearErrors
    SetOverwrite try
    File "${BIN}/ZortaPresetConverter.exe"
    File "${BIN}/zorta-convert.exe"
    File "/oname=LICENSE.txt" "${LICENSE}"
    File "/oname=THIRD-PARTY-NOTICES.txt" "${NOTICES}"
    File "/oname=Uninstall.exe" "${LAUNCHER}"
    WriteUninstaller "$INSTDIR\UninstallCore.exe"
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
    Delete "$INSTDIR\UninstallCore.exe"
    ; Uninstall.exe, when it started this run, is waiting for it: it removes itself and
    ; the folder once this run has ended.
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ; The entry and the shortcut are this copy's only when they point here.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    StrCmp $0 $INSTDIR 0 notOurs
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
notOurs:
    Return
kept:
    Push "${PRODUCT} could not be removed from $INSTDIR: close it and uninstall again."
    Call un.tellSilent
    SetErrorLevel 2
    Abort "${PRODUCT} could not be removed from $INSTDIR: close it and uninstall again."
SectionEnd
