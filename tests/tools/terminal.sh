# Helpers for terminal tests: vorn in an 80 by 25 tmux session on a private
# socket, keys sent to it, the screen read back. Source it from a test's
# sh section:  . "$VORN_SOURCE_DIR/tests/tools/terminal.sh"
#
#   term_start CMD      runs CMD (a shell command) in a new session of a
#                       server of its own; when it ends the pane shows
#                       "EXIT=status" and stays
#   term_keys KEYS...   tmux send-keys (key names or text)
#   term_text TEXT      sends TEXT literally, escape bytes included
#   term_screen         the visible screen, empty lines dropped
#   term_wait_for TEXT [N]  waits until TEXT (a grep pattern) is on N
#                       lines of the screen (default 1)
#   term_flag NAME      a tmux pane flag (#{NAME}) of the session
#   term_end            ends the session and its server
term_socket="vorn-term-$$"

t() { tmux -L "$term_socket" "$@"; }

# Each session gets a server of its own: a new server on the name of one
# just ended may find it still going away.
term_servers=0
term_start() {
  term_servers=$((term_servers + 1))
  [ "$term_servers" -gt 1 ] && term_socket="vorn-term-$$-$term_servers"
  t new-session -d -x 80 -y 25 "$1; echo EXIT=\$?; sleep 60"
}

term_keys() { t send-keys "$@"; }

term_text() { t send-keys -l "$1"; }

term_screen() { t capture-pane -p | grep -v '^$'; }

term_flag() { t display-message -p "#{$1}"; }

term_end() { t kill-server 2>/dev/null; }

term_wait_for() {
  i=0
  while [ $i -lt 100 ]; do
    [ "$(term_screen | grep -c -- "$1")" -ge "${2:-1}" ] && return 0
    sleep 0.1
    i=$((i + 1))
  done
  echo "timed out waiting for: $1"
  term_screen
  term_end
  exit 1
}
