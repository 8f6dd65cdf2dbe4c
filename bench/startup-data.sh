# Sourced by bench/startup-bench and tools/startup-order (BUILD set to the build folder): starts
# the demo server on a free port and prepares a data folder as a learner's phone has it before a
# start, with the learner signed in (position question answered), then one start that
# synchronises, so the token and the home modules are cached for the starts that follow.
# Leaves: $work (removed on exit, with the server stopped), $data, ${servers[@]} (the server
# options as the app takes them), $APP.
APP=$BUILD/src/app/zhitu
SERVER=$BUILD/tools/demo-server/zhitu-demo-server
SIGNIN=$BUILD/tools/demo-signin/zhitu-demo-signin
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
server_pid=""
cleanup() {
    [[ -z "$server_pid" ]] || { kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT

# The demo server on a free port; its server options as the app takes them.
"$SERVER" --port 0 >"$work/server.out" 2>/dev/null &
server_pid=$!
for _ in $(seq 100); do
    (($(grep -c '^--' "$work/server.out") >= 5)) && break
    sleep 0.1
done
mapfile -t servers < <(grep '^--' "$work/server.out" | tr ' ' '\n')

# The learner signed in (position question answered), then one start that synchronises: the
# token and the modules are cached for the measured starts.
data=$work/data
printf 'demo123\n' | "$SIGNIN" --data-dir "$data" "${servers[@]}" --login demo --location allow >/dev/null
"$APP" --data-dir "$data" "${servers[@]}" --screenshot "$work/prime.png" >/dev/null 2>&1
