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

!include LogicLib.nsh

; The folder given with /D=, as it was written, and whether one was. NSIS takes /D= only
; unquoted and last, replaces a folder it cannot use with the default one without a
; word, and cuts /D= from $CMDLINE, so the process's own command line is read.
Var askedDir
Var askedGiven
; What NSIS made of it in $INSTDIR, to tell whether the folder page changed it since.
Var askedInstDir

; Moves $0 in the command line $3 (of length $1) to the next $4, or to its end.
Function skipTo
    ${Do}
        ${IfThen} $0 >= $1 ${|} ${ExitDo} ${|}
        StrCpy $2 $3 1 $0
        ${IfThen} $2 == $4 ${|} ${ExitDo} ${|}
        IntOp $0 $0 + 1
    ${Loop}
FunctionEnd

; Reads /D=FOLDER as NSIS does (unquoted, the rest of the line), and also as cmd users
; and programs that quote their arguments write it: "/D=FOLDER" or /D="FOLDER". A
; command line longer than a string here holds would be read cut, and a /D= in it
; could name another folder: $commandLineLength then says how long it is, and no folder
; is read from it.
Var commandLineLength
Function readAskedDir
    StrCpy $askedDir ""
    StrCpy $askedGiven 0
    StrCpy $6 "$\""
    System::Call 'kernel32::GetCommandLineW() p.r3'
    System::Call 'kernel32::lstrlenW(p r3) i.r1'
    StrCpy $commandLineLength $1
    IntCmp $1 ${NSIS_MAX_STRLEN} 0 +2 0
        Return
    StrCpy $commandLineLength 0
    System::Call 'kernel32::GetCommandLineW() w.r3'
    StrLen $1 $3
    StrCpy $0 0
    StrCpy $4 " "
    StrCpy $2 $3 1 0
    ${If} $2 == $6
        StrCpy $4 $6
        StrCpy $0 1
    ${EndIf}
    Call skipTo
    IntOp $0 $0 + 1
    ${Do}
        StrCpy $2 $3 1 $0
        ${If} $2 == " "
            IntOp $0 $0 + 1
            ${Continue}
        ${EndIf}
        ${IfThen} $0 >= $1 ${|} ${ExitDo} ${|}
        StrCpy $4 " "
        ${If} $2 == $6
            StrCpy $4 $6
            IntOp $0 $0 + 1
        ${EndIf}
        StrCpy $2 $3 3 $0
        ${If} $2 == "/D="
            StrCpy $askedGiven 1
            IntOp $0 $0 + 3
            StrCpy $2 $3 1 $0
            ${If} $4 == " "
            ${AndIf} $2 != $6
                StrCpy $askedDir $3 "" $0
                ${ExitDo}
            ${EndIf}
            ${If} $2 == $6
                StrCpy $4 $6
                IntOp $0 $0 + 1
            ${EndIf}
            StrCpy $5 $0
            Call skipTo
            IntOp $2 $0 - $5
            StrCpy $askedDir $3 $2 $5
        ${Else}
            Call skipTo
        ${EndIf}
        IntOp $0 $0 + 1
    ${Loop}
FunctionEnd

; A path as Windows itself resolves it, so that one folder is always written one way:
; without the \\?\ prefix, full, with `..` and trailing dots and spaces resolved, long
; names for short ones, and no trailing backslash (but C:\).
!macro PLAIN_PATH PREFIX
Function ${PREFIX}plainPath
    Exch $0
    Push $1
    Push $2
    StrCpy $1 $0 8
    StrCpy $2 $0 4
    ${If} $1 == "\\?\UNC\"
        StrCpy $0 $0 "" 8
        StrCpy $0 "\\$0"
    ${ElseIf} $2 == "\\?\"
        StrCpy $0 $0 "" 4
    ${EndIf}
    System::Call 'kernel32::GetFullPathNameW(w r0, i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
    ${If} $2 > 0
    ${AndIf} $2 < ${NSIS_MAX_STRLEN}
        StrCpy $0 $1
    ${EndIf}
    System::Call 'kernel32::GetLongPathNameW(w r0, w .r1, i ${NSIS_MAX_STRLEN}) i .r2'
    ${If} $2 > 0
    ${AndIf} $2 < ${NSIS_MAX_STRLEN}
        StrCpy $0 $1
    ${EndIf}
    ${Do}
        StrCpy $1 $0 1 -1
        StrLen $2 $0
        ${IfThen} $1 != "\" ${|} ${ExitDo} ${|}
        ${IfThen} $2 <= 3 ${|} ${ExitDo} ${|}
        StrCpy $0 $0 -1
    ${Loop}
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro PLAIN_PATH ""
!insertmacro PLAIN_PATH "un."

; $0 with every / made \, as Windows reads a path (NSIS would drop them from $INSTDIR).
Function backslashed
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    StrCpy $1 ""
    StrLen $3 $0
    ${For} $2 0 $3
        StrCpy $4 $0 1 $2
        ${IfThen} $4 == "/" ${|} StrCpy $4 "\" ${|}
        StrCpy $1 "$1$4"
    ${Next}
    StrCpy $0 $1
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

Function .onInit
    SetShellVarContext current
    StrCpy $doneText "Completed"
    StrCpy $doneSubCaption ": Completed"
    Call readAskedDir
    ${If} $commandLineLength > 0
        IntOp $1 ${NSIS_MAX_STRLEN} - 1
        StrCpy $0 "The command line is $commandLineLength characters long, and this installer reads at most $1: give a shorter folder after /D=. Nothing was changed."
        Push $0
        Call tellSilent
        MessageBox MB_OK|MB_ICONSTOP "$0" /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    ${If} $askedGiven == 1
        Push $askedDir
        Call backslashed
        Pop $askedDir
        StrCpy $INSTDIR $askedDir
        StrCpy $askedInstDir $INSTDIR
    ${EndIf}
FunctionEnd

Function un.onInit
    SetShellVarContext current
    StrCpy $doneText "Completed"
    StrCpy $doneSubCaption ": Completed"
    Push $INSTDIR
    Call un.plainPath
    Pop $INSTDIR
FunctionEnd

; A folder's identity on its file system (its volume and its number there), the same
; through every path that leads to it: another drive letter, a subst drive, a junction.
; "" when the folder cannot be opened.
!macro FOLDER_IDENTITY PREFIX
Function ${PREFIX}folderIdentity
    Exch $0
    Push $1
    Push $2
    Push $3
    Push $4
    Push $5
    ; Opening a folder needs backup semantics; no access is asked, and nothing is shared away.
    System::Call 'kernel32::CreateFileW(w r0, i 0, i 7, p 0, i 3, i 0x02000000, p 0) p .r1'
    StrCpy $0 ""
    ${If} $1 != -1
        System::Call '*(i,i,i,i,i,i,i,i,i,i,i,i,i) p .r2'
        System::Call 'kernel32::GetFileInformationByHandle(p r1, p r2) i .r3'
        ${If} $3 <> 0
            System::Call '*$2(i,i,i,i,i,i,i,i .r3,i,i,i,i .r4,i .r5)'
            StrCpy $0 "$3:$4:$5"
        ${EndIf}
        System::Free $2
        System::Call 'kernel32::CloseHandle(p r1)'
    ${EndIf}
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Whether the paths $0 and $1 name one folder: "1" or "0", in $2. Paths of which one
; cannot be opened are one folder only when they are written alike.
Function ${PREFIX}sameFolder
    StrCpy $2 1
    ${If} $0 != $1
        Push $0
        Call ${PREFIX}folderIdentity
        Pop $2
        Push $1
        Call ${PREFIX}folderIdentity
        Exch $3
        ${If} $2 != ""
        ${AndIf} $2 == $3
            StrCpy $2 1
        ${Else}
            StrCpy $2 0
        ${EndIf}
        Pop $3
    ${EndIf}
FunctionEnd
!macroend
!insertmacro FOLDER_IDENTITY ""
!insertmacro FOLDER_IDENTITY "un."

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

; Refuses a folder that cannot hold the programs, with the reason, before anything is
; written there or anywhere else; and a second copy beside one installed in another
; folder, whose entry and shortcut are this one's too. $INSTDIR becomes the plain path.
Function checkFolder
    StrCpy $5 $INSTDIR
    ; As written: NSIS drops from $INSTDIR the characters Windows refuses.
    ${If} $askedGiven == 1
    ${AndIf} $INSTDIR S== $askedInstDir
        StrCpy $5 $askedDir
    ${EndIf}
    Push $5
    Call checkName
    Pop $0
    ${If} $0 != ""
        Push "The folder $5 cannot be used: $0. Nothing was changed."
        Call refuseUnchanged
    ${EndIf}
    Push $INSTDIR
    Call plainPath
    Pop $INSTDIR
    Call checkParents
    Pop $0
    ${If} $0 != ""
        Push "The folder $5 cannot be used: $0. Nothing was changed."
        Call refuseUnchanged
    ${EndIf}

    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
        Push $0
        Call plainPath
        Pop $0
        StrCpy $1 $INSTDIR
        Call sameFolder
        ; An update through another path of the installed folder keeps the path the
        ; entry and the shortcut know.
        ${If} $2 == 1
            StrCpy $INSTDIR $0
        ${ElseIf} ${FileExists} "$0\ZortaPresetConverter.exe"
            Push "${PRODUCT} is already installed in $0: uninstall it first, or install into that folder. Nothing was changed."
            Call refuseUnchanged
        ${EndIf}
    ${EndIf}

    ClearErrors
    CreateDirectory "$INSTDIR"
    IfErrors unusable
    ClearErrors
    FileOpen $0 "$INSTDIR\~zorta-setup-probe.tmp" w
    IfErrors unusable
    FileClose $0
    Delete "$INSTDIR\~zorta-setup-probe.tmp"
    ; Short names in the path given have long ones now that the folder exists.
    Push $INSTDIR
    Call plainPath
    Pop $INSTDIR
    Return
unusable:
    Push "The folder $5 cannot be used: it cannot be created or written to. Nothing was changed."
    Call refuseUnchanged
FunctionEnd

; Why a path as given cannot name a folder ("" when it can): it must be full, and hold
; no character that Windows refuses in a name.
Function checkName
    Exch $0
    Push $1
    Push $2
    Push $3
    StrCpy $1 $0 8
    StrCpy $2 $0 4
    ${If} $1 == "\\?\UNC\"
        StrCpy $0 $0 "" 8
        StrCpy $0 "\\$0"
    ${ElseIf} $2 == "\\?\"
        StrCpy $0 $0 "" 4
    ${EndIf}
    StrCpy $1 $0 2 1
    StrCpy $2 $0 2
    StrCpy $3 ""
    ${If} $0 == ""
        StrCpy $3 "no folder was given after /D="
    ${ElseIf} $1 != ":\"
    ${AndIf} $1 != ":/"
    ${AndIf} $2 != "\\"
    ${AndIf} $2 != "//"
        StrCpy $3 "it is not a full path, such as C:\Apps\Zorta"
    ${Else}
        StrCpy $0 $0 "" 2
        ${Do}
            StrCpy $2 $0 1
            ${IfThen} $2 == "" ${|} ${ExitDo} ${|}
            ${If} $2 == "<"
            ${OrIf} $2 == ">"
            ${OrIf} $2 == ":"
            ${OrIf} $2 == "$\""
            ${OrIf} $2 == "|"
            ${OrIf} $2 == "?"
            ${OrIf} $2 == "*"
                StrCpy $3 "it holds $2, which Windows does not allow in a name"
                ${ExitDo}
            ${EndIf}
            StrCpy $0 $0 "" 1
        ${Loop}
    ${EndIf}
    StrCpy $0 $3
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Why the plain path $INSTDIR cannot be made a folder ("" when it can): too long for
; the files it will hold, its drive is missing, or a part of it is a file.
Function checkParents
    Push $3
    Push $0
    Push $1
    Push $2
    StrCpy $3 ""
    StrLen $1 $INSTDIR
    StrCpy $0 $INSTDIR 1 1
    ${If} $1 > 235
        StrCpy $3 "its path is $1 characters long, and Windows programs take at most 235 for a folder of files such as THIRD-PARTY-NOTICES.txt"
    ${ElseIf} $0 == ":"
        StrCpy $0 $INSTDIR 2
        ; The root of a new, empty drive lists no entry at all: its attributes say it is there.
        System::Call 'kernel32::GetFileAttributesW(w "$0\") i .r2'
        ${If} $2 = -1
            StrCpy $2 0
        ${EndIf}
        IntOp $2 $2 & 0x10
        ${If} $2 = 0
            StrCpy $3 "the drive $0 does not exist"
        ${Else}
            ; Each folder above it, and the folder itself, must be a folder if it exists.
            ${For} $0 3 $1
                StrCpy $2 $INSTDIR 1 $0
                ${If} $2 == "\"
                ${OrIf} $0 == $1
                    StrCpy $2 $INSTDIR $0
                    ${If} ${FileExists} "$2"
                    ${AndIfNot} ${FileExists} "$2\*.*"
                        StrCpy $3 "$2 is a file, not a folder"
                        ${Break}
                    ${EndIf}
                ${EndIf}
            ${Next}
        ${EndIf}
    ${EndIf}
    Pop $2
    Pop $1
    Pop $0
    Exch $3
FunctionEnd

; Why a program's file cannot be replaced or removed: "" when it can, "running" when a
; program holds it, "unwritable" when it is read-only or the user may not change it.
!macro FILE_STATE PREFIX
Function ${PREFIX}fileState
    Exch $0
    Push $1
    Push $2
    StrCpy $1 ""
    ${If} ${FileExists} $0
        System::Call 'kernel32::GetFileAttributesW(w r0) i .r2'
        IntOp $2 $2 & 1
        ${If} $2 <> 0
            StrCpy $1 "unwritable"
        ${Else}
            ; Writing and deleting, shared only for reading: what replacing it needs.
            System::Call 'kernel32::CreateFileW(w r0, i 0x40010000, i 1, p 0, i 3, i 0, p 0) p .r2 ?e'
            Pop $1
            ${If} $2 == -1
                ${If} $1 == 32
                ${OrIf} $1 == 33
                    StrCpy $1 "running"
                ${Else}
                    StrCpy $1 "unwritable"
                ${EndIf}
            ${Else}
                System::Call 'kernel32::CloseHandle(p r2)'
                StrCpy $1 ""
            ${EndIf}
        ${EndIf}
    ${EndIf}
    StrCpy $0 $1
    Pop $2
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro FILE_STATE ""
!insertmacro FILE_STATE "un."

; Sets $0 to "unwritable" when $0 is "" and the file NAME beside the programs is read-only.
!macro READ_ONLY_BESIDE NAME
    ${If} $0 == ""
        System::Call 'kernel32::GetFileAttributesW(w "$INSTDIR\${NAME}") i .r1'
        ${If} $1 <> -1
            IntOp $1 $1 & 1
            ${IfThen} $1 <> 0 ${|} StrCpy $0 "unwritable" ${|}
        ${EndIf}
    ${EndIf}
!macroend

; Every file is checked before any is touched, so an update never leaves old and new
; files mixed: a running program's file cannot be replaced or removed, and neither can
; a read-only one or one in a folder the user may not change.
!macro CHECK_REPLACEABLE PREFIX
Function ${PREFIX}checkReplaceable
    ${Do}
        Push "$INSTDIR\ZortaPresetConverter.exe"
        Call ${PREFIX}fileState
        Pop $0
        ${If} $0 == ""
            Push "$INSTDIR\zorta-convert.exe"
            Call ${PREFIX}fileState
            Pop $0
        ${EndIf}
        ; The files beside the programs are replaced or removed too. Uninstall.exe runs
        ; while the uninstaller does, so only its attribute is asked.
        !insertmacro READ_ONLY_BESIDE "LICENSE.txt"
        !insertmacro READ_ONLY_BESIDE "THIRD-PARTY-NOTICES.txt"
        !insertmacro READ_ONLY_BESIDE "UninstallCore.exe"
        !insertmacro READ_ONLY_BESIDE "Uninstall.exe"
        ${If} $0 == ""
            ClearErrors
            FileOpen $1 "$INSTDIR\~zorta-setup-probe.tmp" w
            ${If} ${Errors}
                StrCpy $0 "unwritable"
            ${Else}
                FileClose $1
                Delete "$INSTDIR\~zorta-setup-probe.tmp"
            ${EndIf}
        ${EndIf}
        ${If} $0 == "unwritable"
            Push "The files in $INSTDIR cannot be changed: they are read-only, or you may not change that folder. Nothing was changed."
            Call ${PREFIX}refuseUnchanged
        ${EndIf}
        ${IfThen} $0 != "running" ${|} ${ExitDo} ${|}
        MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${PRODUCT} is running from $INSTDIR.$\r$\nClose it (the window and any zorta-convert), then choose Retry." /SD IDCANCEL IDRETRY retry
        Push "${PRODUCT} is running from $INSTDIR: close it and run this again. Nothing was changed."
        Call ${PREFIX}refuseUnchanged
retry:
    ${Loop}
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
    ${If} ${Errors}
        ; Every file was free when checked: a program started since, or the disk is full.
        Push "$INSTDIR\ZortaPresetConverter.exe"
        Call fileState
        Pop $1
        Push "$INSTDIR\zorta-convert.exe"
        Call fileState
        Pop $2
        StrCpy $0 "Some files in $INSTDIR could not be written: the disk may be full. Free some space and run this again."
        ${If} $1 == "running"
        ${OrIf} $2 == "running"
            StrCpy $0 "Some files in $INSTDIR could not be replaced: ${PRODUCT} was started from there. Close it and run this again."
        ${EndIf}
        Push $0
        Call tellSilent
        SetErrorLevel 2
        Abort "$0"
    ${EndIf}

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
    ; copy that is left can still be uninstalled. The entry and the shortcut are this
    ; copy's only when they point here, however either path was written.
    Call un.checkReplaceable
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    Push $0
    Call un.plainPath
    Pop $0
    StrCpy $5 0
    ${If} $0 != ""
        StrCpy $1 $INSTDIR
        Call un.sameFolder
        StrCpy $5 $2
    ${EndIf}
    Delete "$INSTDIR\ZortaPresetConverter.exe"
    Delete "$INSTDIR\zorta-convert.exe"
    StrCpy $1 "$INSTDIR\ZortaPresetConverter.exe"
    IfFileExists $1 kept
    StrCpy $1 "$INSTDIR\zorta-convert.exe"
    IfFileExists $1 kept
    Delete "$INSTDIR\LICENSE.txt"
    Delete "$INSTDIR\THIRD-PARTY-NOTICES.txt"
    Delete "$INSTDIR\UninstallCore.exe"
    ; Uninstall.exe, when it started this run, is waiting for it: it has the file and
    ; the folder removed once this run has ended.
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    ${If} $5 == 1
        Delete "$SMPROGRAMS\${PRODUCT}.lnk"
        DeleteRegKey HKCU "${UNINSTALL_KEY}"
    ${EndIf}
    Return
kept:
    Push $1
    Call un.fileState
    Pop $1
    StrCpy $0 "${PRODUCT} could not be removed from $INSTDIR: close it and uninstall again."
    ${If} $1 != "running"
        StrCpy $0 "${PRODUCT} could not be removed from $INSTDIR: its files are read-only, or you may not change that folder."
    ${EndIf}
    Push $0
    Call un.tellSilent
    SetErrorLevel 2
    Abort "$0"
SectionEnd
