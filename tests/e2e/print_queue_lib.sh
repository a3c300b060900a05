# Shared by the printing scripts: a private print scheduler (print_server.sh)
# in $work, stopped when the script ends, with the queue "labels" as its
# default; queue_output is the file its jobs go to, cups_socket the value for
# CUPS_SERVER. Without cupsd the script is skipped. The script sets
# print_server and sources tmux_lib.sh before this file.
servers="$work/cups"
chmod 0755 "$work"  # the scheduler's filters run as another user and must reach its directory
stop_server() { "$print_server" stop "$servers" >/dev/null 2>&1; }
trap 'stop_server; cleanup' EXIT

cups_socket=$("$print_server" start "$servers" $$)
status=$?
if [[ $status -eq 77 ]]; then
  echo "SKIP: the print scheduler is not installed"
  exit 0
fi
[[ $status -eq 0 ]] || fail "the print scheduler did not start"
queue_output=$("$print_server" add-queue "$servers" labels) || fail "the queue was not added"
"$print_server" default "$servers" labels || fail "the queue was not made the default"

# Ann Adams and Bob Brown, the two business contacts the printing scripts print.
load_two_contacts() {
  printf '%s\n' "BUS:FIRSTNAME,BUS:LASTNAME,BUS:COMPANY,BUS:ADDRESS1,BUS:ADDRESS2,BUS:CITY,BUS:STATE,BUS:ZIPCODE,BUS:COUNTRY,BUS:BUSINESSNUMBER" \
    "Ann,Adams,Acme Tools,1 Main St,,Denver,CO,80202,USA,1" \
    "Bob,Brown,Beta Co,2 Oak Ave,Suite 5,Aspen,CO,81611,,2" |
    "$data_tool" -C "$work" load BUSINESS >/dev/null || fail "the contacts did not load"
}
