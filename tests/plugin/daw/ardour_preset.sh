#!/bin/sh
# Ardour 7 (ardour7-lua, its own dummy audio back end) adds a preset of the
# plug-in and loads it back: Ardour lives, and the preset it wrote holds the
# song, a module zip. Skipped (77) where Ardour is not installed.
# Usage: ardour_preset.sh <Quorbel.so> <lua script>
set -u
library=$1
script=$2
command -v ardour7-lua > /dev/null || { echo "ardour7-lua not installed"; exit 77; }
scanner=/usr/lib/ardour7/ardour-vst-scanner
[ -x "$scanner" ] || { echo "Ardour's VST scanner not found"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/lib"
cp "$library" "$work/lib/Quorbel.so"
# Ardour keeps the scan's time in whole seconds and rescans (here: leaves
# out) a library newer than its scan: the copy is made older than the scan.
touch -d "1 minute ago" "$work/lib/Quorbel.so"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
# Ardour finds a VST 2 plug-in only once its scanner has indexed it.
LD_LIBRARY_PATH=/usr/lib/ardour7 "$scanner" -f -q "$work/lib/Quorbel.so" || { echo "the scan failed"; exit 1; }
LXVST_PATH="$work/lib" QB_SESSION_DIR="$work/session" ardour7-lua "$script" > "$work/out.log" 2>&1
status=$?
grep -E "SAVED|LOADED|DONE|NO PLUG-IN" "$work/out.log"
[ $status -eq 0 ] || { echo "Ardour ended with status $status"; tail -5 "$work/out.log"; exit 1; }
grep -q "^SAVED *true" "$work/out.log" || { echo "no preset was saved"; exit 1; }
grep -q "^LOADED *true" "$work/out.log" || { echo "the preset did not load"; exit 1; }
grep -q "^DONE" "$work/out.log" || exit 1
python3 - "$work/home/.config/ardour7/presets" <<'PY' || exit 1
import base64, glob, io, re, sys, zipfile
files = glob.glob(sys.argv[1] + "/vst-*")
if not files:
    sys.exit("no preset file")
text = open(files[0]).read()
found = re.search(r"<ChunkPreset[^>]*>([^<]+)<", text)
if not found:
    sys.exit("the preset holds no chunk")
chunk = base64.b64decode(found.group(1))
names = zipfile.ZipFile(io.BytesIO(chunk)).namelist()
if "Module.xml" not in names:
    sys.exit("the preset's chunk holds no song")
print("preset of %d bytes: %s" % (len(chunk), ", ".join(names)))
PY
