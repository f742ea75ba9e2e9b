# Sourced by the figures scripts: start_virtual_desktop starts Xvfb (on a free
# display it names down a FIFO in $work), openbox and trayer, exports DISPLAY,
# adds their pids to the caller's pids array and waits for the tray.
start_virtual_desktop() {
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -dpi 96 3>"$work/display" 2>/dev/null &
  xserver=$!
  pids+=("$xserver")
  read -r number <"$work/display"
  export DISPLAY=":$number"
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  trayer --edge top --align right --widthtype request --height 24 --transparent false \
    >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do
    xdotool search --onlyvisible --class trayer >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 0.5
}
