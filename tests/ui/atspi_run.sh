#!/bin/sh
# Runs a command on an X server of its own and a private D-Bus session, with
# Qt's AT-SPI bridge always on. Exits 77 (skipped) where D-Bus or AT-SPI is
# not installed, and 1 where AT-SPI is installed but its bus does not start.
if [ "$1" != --inside ]; then
  for tool in dbus-run-session dbus-send; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is not installed"
      exit 77
    fi
  done
  exec "$(dirname "$0")/../run_xvfb.sh" --screen 1024x768x24 \
    dbus-run-session -- "$0" --inside "$@"
fi
shift
# Qt joins the accessibility bus only when it is already there: start it.
if ! dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress >/dev/null 2>&1; then
  for dir in $(echo "${XDG_DATA_DIRS:-/usr/local/share:/usr/share}" | tr : ' '); do
    if [ -f "$dir/dbus-1/services/org.a11y.Bus.service" ]; then
      echo "the AT-SPI bus is installed ($dir/dbus-1/services/org.a11y.Bus.service) but does not start"
      exit 1
    fi
  done
  echo "skipped: AT-SPI is not installed (no org.a11y.Bus service: at-spi2-core)"
  exit 77
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
