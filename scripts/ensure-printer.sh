#!/bin/sh
# The main program refuses to start on a computer without a printer. Makes
# sure the print system runs and has one: a PDF printer when none is set up.
set -e
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo

scheduler_running() {
  LC_ALL=C lpstat -r 2>/dev/null | grep -q "scheduler is running"
}

if ! scheduler_running; then
  if [ -d /run/systemd/system ]; then
    $SUDO systemctl start cups
  else
    # No service manager: the scheduler goes to the background on its own.
    $SUDO cupsd
  fi
  tries=0
  until scheduler_running; do
    tries=$((tries + 1))
    if [ "$tries" -gt 20 ]; then
      echo "Il sistema di stampa non si avvia." >&2
      exit 1
    fi
    sleep 0.5
  done
fi

if [ -z "$(LC_ALL=C lpstat -e 2>/dev/null)" ]; then
  $SUDO lpadmin -p PDF -v cups-pdf:/ -m lsb/usr/cups-pdf/CUPS-PDF_opt.ppd -E
  lpoptions -d PDF >/dev/null
fi
