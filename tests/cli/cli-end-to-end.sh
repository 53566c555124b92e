#!/usr/bin/env bash
# Runs the built zorta-convert as a user would and checks its streams and exit status.
set -u
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if [ "$1" != "$2" ]; then echo "FAIL: $3: expected [$2], got [$1]"; fail=1; fi; }

cat > "$work/bank.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<VelmontReverbBank>
  <info creator="Velmont Reverb"/>
  <programs>
    <program><name value="Hall"/><modules><module><parameters>
      <EarlyReflections><EarlyDiffuse value="0.75"/><EarlySize value="0.5"/></EarlyReflections>
      <EarlyLR value="0.75"/>
    </parameters></module></modules></program>
  </programs>
</VelmontReverbBank>
XML
printf 'hello' > "$work/bad.xml"

# A preset converts to the expected bytes; the path goes to stdout.
out=$("$exe" --output-dir "$work/out" "$work/bank.xml" 2>"$work/err"); rc=$?
check "$rc" 0 "exit status of a good conversion"
check "$out" "$work/out/Hall.xml" "stdout of a good conversion"
check "$(cat "$work/err")" "" "stderr of a good conversion"
expected=$(printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<VelmontReverbParams presetName="">\r\n  <PARAM id="ERDiff" value="100.0"/>\r\n  <PARAM id="ERSize" value="48.0"/>\r\n  <PARAM id="ERSym" value="50.0"/>\r\n  <PARAM id="Gain" value="0.0"/>\r\n  <PARAM id="DryWet" value="33.0"/>\r\n</VelmontReverbParams>\r\n' | od -c)
check "$(od -c < "$work/out/Hall.xml")" "$expected" "bytes of Hall.xml"

# A rejection goes to stderr and fails the run; the good file is still converted.
out=$("$exe" --output-dir "$work/out2" "$work/bad.xml" "$work/bank.xml" 2>"$work/err"); rc=$?
check "$rc" 1 "exit status with a rejected file"
check "$out" "$work/out2/Hall.xml" "stdout with a rejected file"
check "$(cat "$work/err")" "$work/bad.xml: Invalid file: This is not an Kavrel preset file! Please verify that you supplied the correct file" "stderr with a rejected file"

# Without --output-dir the presets go under the user's documents folder.
out=$(HOME="$work/home" "$exe" "$work/bank.xml" 2>/dev/null); rc=$?
check "$rc" 0 "exit status into the default folder"
check "$out" "$work/home/Documents/Kavrel/Velmont Reverb 2/User Presets/Converted/Hall.xml" "default output folder"

"$exe" 2>/dev/null; check "$?" 2 "exit status without arguments"
check "$("$exe" --version)" "Zorta Preset Converter 1.0.1" "version"

if [ $fail -eq 0 ]; then echo "cli end-to-end: all checks passed"; fi
exit $fail
