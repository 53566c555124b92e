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
!include LogicLib.nsh
!include StrFunc.nsh
${StrLoc}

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
    ; second for a minute, and then deletes itself. The folder never becomes part of a
    ; line cmd reads: it passes in the environment, and where it holds a % (which Wine's
    ; cmd expands once more after %...%) in a file that FOR reads into a variable, whose
    ; value cmd takes as it is.
    IntCmp $1 0 0 done done
    IfFileExists "$EXEDIR\UninstallCore.exe" done
    System::Call 'kernel32::SetEnvironmentVariableW(w "ZORTA_UNINSTALL_DIR", w "$EXEDIR")'
    GetTempFileName $2
    Delete $2
    StrCpy $4 "$2.txt"
    StrCpy $2 "$2.cmd"
    ; The FOR that reads the folder into %%d, on each line that needs it (Wine's cmd
    ; takes no block in a FOR): from the environment, or from the file.
    StrCpy $5 'for /f "delims=" %%d in ("%ZORTA_UNINSTALL_DIR%") do'
    StrCpy $6 ""
    ${StrLoc} $7 "$EXEDIR" "%" ">"
    ${If} $7 != ""
        ClearErrors
        FileOpen $3 $4 w
        IfErrors done
        FileWrite $3 "$EXEDIR$\r$\n"
        FileClose $3
        StrCpy $5 'for /f "usebackq delims=" %%d in ("$4") do'
        StrCpy $6 'del "$4"$\r$\n'
    ${EndIf}
    ClearErrors
    FileOpen $3 $2 w
    IfErrors done
    FileWrite $3 "@echo off$\r$\nset tries=0$\r$\n:retry$\r$\n"
    FileWrite $3 '$5 del "%%d\Uninstall.exe" 2>nul$\r$\n'
    FileWrite $3 '$5 if exist "%%d\Uninstall.exe" goto wait$\r$\ngoto removed$\r$\n'
    FileWrite $3 ":wait$\r$\nset /a tries+=1$\r$\nif %tries% geq 60 goto removed$\r$\n"
    FileWrite $3 "ping -n 2 127.0.0.1 >nul$\r$\ngoto retry$\r$\n"
    FileWrite $3 ':removed$\r$\n$5 rmdir "%%d" 2>nul$\r$\n$6del "%~f0"$\r$\n'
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
