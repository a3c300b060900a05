#!/bin/sh
# A private print scheduler for the tests: cupsd listening only on a Unix
# socket in a directory of its own, with queues that write their jobs to files
# of that directory. Every test starts its own, so tests can run side by side.
#
#   print_server.sh start DIR [OWNER_PID]  start cupsd in DIR (made when missing);
#                                          prints the socket, the value for
#                                          CUPS_SERVER; when OWNER_PID is given
#                                          the scheduler stops once that process
#                                          is gone
#   print_server.sh add-queue DIR NAME     add queue NAME, enabled and accepting
#                                          jobs of text/plain or application/pdf;
#                                          prints the file its jobs go to (each
#                                          job overwrites it); each job adds
#                                          the line "TITLE|TYPE" to that file's
#                                          name with .jobs after it, as the
#                                          scheduler gave the job to its filter
#   print_server.sh default DIR NAME       make NAME the server's default queue
#   print_server.sh disable DIR NAME [WHY] stop NAME (cupsdisable), with the
#                                          reason WHY when given
#   print_server.sh reject DIR NAME [WHY]  make NAME refuse jobs (cupsreject)
#   print_server.sh wait DIR NAME [SECS]   wait until NAME has no jobs left
#   print_server.sh stop DIR               stop the scheduler (SIGTERM, wait)
#
# Exit status 77 from start: cupsd is not installed (a test skips).
set -eu

cupsd=/usr/sbin/cupsd

command=${1:?command}
dir=${2:?directory}
socket="$dir/cups.sock"

fail() {
  echo "print_server.sh: $*" >&2
  exit 1
}

write_configuration() {
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/bin" "$dir/ppd" "$dir/out"
  # The scheduler runs its filters as lp: they must reach the fixture.
  chmod 0755 "$dir" "$dir/bin" "$dir/ppd"
  chmod 0777 "$dir/out"
  {
    echo "ServerRoot $dir"
    echo "RequestRoot $dir/spool"
    echo "TempDir $dir/spool/tmp"
    echo "CacheDir $dir/cache"
    echo "StateDir $dir/state"
    echo "AccessLog $dir/log/access_log"
    echo "ErrorLog $dir/log/error_log"
    echo "PageLog $dir/log/page_log"
    echo "Printcap $dir/state/printcap"
    echo "FileDevice Yes"
    # cupsd refuses to run its filters as root.
    if [ "$(id -u)" -eq 0 ]; then
      echo "User lp"
      echo "Group lp"
      echo "SystemGroup root"
    fi
  } >"$dir/cups-files.conf"
  cat >"$dir/cupsd.conf" <<CONF
Listen $socket
LogLevel warn
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
CONF
  # A queue with a file: device needs a filter: a raw queue would finish its
  # jobs and write nothing. This one passes the document through unchanged,
  # and notes the job's title and type as the scheduler passed them.
  cat >"$dir/bin/passthrough" <<FILTER
#!/bin/sh
printf '%s|%s\\n' "\$3" "\$CONTENT_TYPE" >>"$dir/out/\$PRINTER.jobs"
if [ -n "\$6" ]; then exec cat "\$6"; else exec cat; fi
FILTER
  chmod 0755 "$dir/bin/passthrough"
  cat >"$dir/ppd/passthrough.ppd" <<PPD
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "PASSTHRU.PPD"
*Manufacturer: "Test"
*Product: "(Pass-through)"
*ModelName: "Pass-through"
*ShortNickName: "Pass-through"
*NickName: "Pass-through"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: False
*DefaultColorSpace: Gray
*FileSystem: False
*Throughput: "1"
*cupsVersion: 2.4
*cupsFilter: "text/plain 0 $dir/bin/passthrough"
*cupsFilter: "application/pdf 0 $dir/bin/passthrough"
*OpenUI *PageSize: PickOne
*DefaultPageSize: Letter
*PageSize Letter: ""
*CloseUI: *PageSize
*DefaultImageableArea: Letter
*ImageableArea Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter: "612 792"
PPD
}

# lpstat -r exits 0 either way; only its words tell.
answers() {
  [ "$(LC_ALL=C lpstat -h "$socket" -r 2>/dev/null)" = "scheduler is running" ]
}

start() {
  [ -x "$cupsd" ] || { echo "print_server.sh: $cupsd is not installed" >&2; exit 77; }
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  socket="$dir/cups.sock"
  write_configuration
  # exec in a subshell: the shell keeps no copy of the caller's standard
  # output, so a caller reading it sees its end when start returns.
  (exec "$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" </dev/null >"$dir/log/cupsd.out" 2>&1) &
  echo $! >"$dir/cupsd.pid"
  if [ -n "${1:-}" ]; then
    (exec </dev/null >/dev/null 2>&1; trap '' HUP; watch_owner "$1" "$(cat "$dir/cupsd.pid")") &
    echo $! >"$dir/watchdog.pid"
  fi
  for _ in $(seq 1 200); do
    if answers; then
      echo "$socket"
      return 0
    fi
    running "$(cat "$dir/cupsd.pid")" || break
    sleep 0.05
  done
  cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
  stop
  fail "cupsd did not answer on $socket"
}

# A process that ended but was not reaped yet (its parent is gone) is a zombie:
# it counts as ended.
running() {
  [ -e "/proc/$1" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat" 2>/dev/null
}

watch_owner() {
  while running "$1"; do sleep 1; done
  kill -TERM "$2" 2>/dev/null || true
}

stop() {
  if [ -f "$dir/watchdog.pid" ]; then
    kill -TERM "$(cat "$dir/watchdog.pid")" 2>/dev/null || true
    rm -f "$dir/watchdog.pid"
  fi
  [ -f "$dir/cupsd.pid" ] || return 0
  pid=$(cat "$dir/cupsd.pid")
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    running "$pid" || { rm -f "$dir/cupsd.pid"; return 0; }
    sleep 0.05
  done
  kill -KILL "$pid" 2>/dev/null || true
  rm -f "$dir/cupsd.pid"
}

add_queue() {
  name=${1:?queue name}
  output="$dir/out/$name"
  : >"$output"
  : >"$output.jobs"
  chmod 0666 "$output" "$output.jobs"
  lpadmin -h "$socket" -p "$name" -E -v "file://$output" -P "$dir/ppd/passthrough.ppd" 2>"$dir/log/lpadmin.err" ||
    fail "lpadmin could not add $name: $(cat "$dir/log/lpadmin.err")"
  echo "$output"
}

wait_idle() {
  name=${1:?queue name}
  tries=$(( ${2:-10} * 20 ))
  for _ in $(seq 1 "$tries"); do
    [ -z "$(lpstat -h "$socket" -o "$name" 2>/dev/null)" ] && return 0
    sleep 0.05
  done
  fail "queue $name still has jobs: $(lpstat -h "$socket" -o "$name" 2>&1)"
}

case "$command" in
  start) start "${3:-}" ;;
  stop) stop ;;
  add-queue) add_queue "${3:-}" ;;
  default) lpadmin -h "$socket" -d "${3:?queue name}" ;;
  disable) cupsdisable -h "$socket" ${4:+-r "$4"} "${3:?queue name}" ;;
  reject) cupsreject -h "$socket" ${4:+-r "$4"} "${3:?queue name}" ;;
  wait) wait_idle "${3:-}" "${4:-10}" ;;
  *) fail "unknown command $command" ;;
esac
