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
    ; file cannot be removed (nor moved, under Wine), and a copy of this launcher that
    ; removed them would stay behind itself; so a hidden cmd script does it, trying each
    ; second for a minute, and then deletes itself. The folder passes in its environment,
    ; which cmd reads as it is, whatever characters the path holds.
    IntCmp $1 0 0 done done
    IfFileExists "$EXEDIR\UninstallCore.exe" done
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZORTA_UNINSTALL_DIR", w "$EXEDIR")'
    GetTempFileName $2
    Delete $2
    StrCpy $2 "$2.cmd"
    ClearErrors
    FileOpen $3 $2 w
    IfErrors done
    FileWrite $3 "@echo off$\r$\nset tries=0$\r$\n:retry$\r$\n"
    FileWrite $3 "del $\"%ZORTA_UNINSTALL_DIR%\Uninstall.exe$\" 2>nul$\r$\n"
    FileWrite $3 "if not exist $\"%ZORTA_UNINSTALL_DIR%\Uninstall.exe$\" goto removed$\r$\n"
    FileWrite $3 "set /a tries+=1$\r$\nif %tries% geq 60 goto removed$\r$\n"
    FileWrite $3 "ping -n 2 127.0.0.1 >nul$\r$\ngoto retry$\r$\n"
    FileWrite $3 ":removed$\r$\nrmdir $\"%ZORTA_UNINSTALL_DIR%$\" 2>nul$\r$\ndel $\"%~f0$\"$\r$\n"
    FileClose $3
    ExecShell "open" "$SYSDIR\cmd.exe" '/d /c ""$2""' SW_HIDE
done:
    Quit
missing:
    MessageBox MB_OK|MB_ICONSTOP "The uninstaller in $EXEDIR could not be started." /SD IDOK
    SetErrorLevel 2
    Quit
FunctionEnd

Section
SectionEnd
