; The program registered as the uninstaller (Uninstall.exe). NSIS's own uninstaller
; copies itself to %TEMP% and returns at once, so whoever ran it (a silent uninstall,
; the installed programs list) would never see its status. This one starts a copy of
; the real uninstaller (UninstallCore.exe) in place with _?= and waits for it, then
; returns its exit code; its standard handles pass to the copy, so a refusal is said
; on the standard error the caller gave. Built by scripts/package-windows.sh.

Target amd64-unicode
RequestExecutionLevel user
SilentInstall silent
OutFile "${OUTFILE}"
Icon "${ICON}"

!include FileFunc.nsh

Function .onInit
    ${GetParameters} $0
    StrCpy $1 $0 9
    StrCmp $1 "/cleanup " cleanup
    ; Run from a copy, so that the real uninstaller can remove its own file.
    InitPluginsDir
    ClearErrors
    CopyFiles /SILENT "$EXEDIR\UninstallCore.exe" "$PLUGINSDIR\UninstallCore.exe"
    IfErrors missing
    ClearErrors
    ExecWait '"$PLUGINSDIR\UninstallCore.exe" $0 _?=$EXEDIR' $1
    IfErrors missing
    Delete "$PLUGINSDIR\UninstallCore.exe"
    SetErrorLevel $1
    ; Once the programs are gone, this file and the folder go too. A running program's
    ; file cannot be removed (nor moved, under Wine), so a copy of this launcher in
    ; %TEMP% removes them once this one has ended.
    IntCmp $1 0 0 done done
    IfFileExists "$EXEDIR\UninstallCore.exe" done
    GetTempFileName $2
    CopyFiles /SILENT "$EXEPATH" "$2"
    Exec '"$2" /cleanup $EXEDIR'
done:
    Quit
cleanup:
    ; Waits (up to a minute) for the launcher in that folder to end.
    StrCpy $2 $0 "" 9
    StrCpy $3 0
retry:
    Delete "$2\Uninstall.exe"
    IfFileExists "$2\Uninstall.exe" 0 removed
    IntOp $3 $3 + 1
    IntCmp $3 600 removed
    Sleep 100
    Goto retry
removed:
    RMDir "$2"
    Quit
missing:
    MessageBox MB_OK|MB_ICONSTOP "The uninstaller in $EXEDIR could not be started." /SD IDOK
    SetErrorLevel 2
    Quit
FunctionEnd

Section
SectionEnd
