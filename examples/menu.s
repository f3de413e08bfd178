# A menu in boxes, driven by keys: Up and Down move the bar, Enter or an
# item's letter picks the item, a mouse click picks the item under the
# pointer, Esc or q ends. Every key goes to the callpoint key:NAME when
# there is one, so a new key is one more callpoint.
#
# Without a terminal the keys come from standard input (Enter is a carriage
# return there) and the menu prints its last screen when it ends:
#   printf 'c6*7\r\033[B' | vorn examples/menu.s
set -list $order = 'f c k q'
setblock $label
f Files in this folder
c Calculate
k Name a key
q Quit
endblock
set $first = 6                   # the screen line of the first item
set $current = 1
set $done = 0
exec -spawn test -t 1
set $terminal = $sys:errlev      # 0 when the screen is a terminal
sel -curs off
sel -loc on
call draw
call say 'Pick an item.'
call show Welcome
loop
  while $done eq 0
  set $key = end                 # stays so when the keys run out
  read -key $key
  set $handler = key:
  set $handler & $key
  if $handler is call
    call $handler
  endif
endloop
sel -loc off
sel -curs on
if $terminal eq 0
  scr -clear
else
  scr -sel 1 1 79 22
  scr -lis
endif
return

# ---------------------------------------------------------------- drawing
callpoint: draw
scr -clear
box -style double
box 1 1 79 3
mov 1 2
scr -fore yellow
echo -cen 'V O R N   M E N U'
scr -fore normal
box -style single
box 3 5 30 6
mov 5 5
echo -scr ' Menu '
mov 3 22
echo -scr 'Up Down: move   Enter: pick   f c k q: pick by letter   Esc: quit'
call draw:items
return

# The items, with the bar on the current one.
callpoint: draw:items
box -clear 4 $first 28 $order^range
set $n = 0
loop
  foreach $letter in $order
  set $n + 1
  set $y = [$first + $n - 1]
  if $n eq $current
    mov 5 $y
    echo -scr ►
  endif
  mov 7 $y
  echo -scr $letter
  mov 10 $y
  echo -scr $label:$letter
endloop
mov 4 [$first + $current - 1]
lin -inv 28
return

# The result box: $arg:1 is its title, the view $lines its text.
callpoint: show
box 35 5 45 16
mov 37 5
echo -scr { $arg:1 }
set $y = 7
loop
  foreach $line in $lines
  if $y gt 19
    break
  endif
  if $line is not null
    mov 37 $y
    echo -scr $line
  endif
  set $y + 1
endloop
# A long line is cut where the frame is drawn again.
mov 79 6
lin -ver 14
return

# The words of the call become the lines of the result box.
callpoint: say
set $lines < $arg
unset $lines:0
return

# ------------------------------------------------------------------- keys
callpoint: key:up
call move -1
return

callpoint: key:down
call move 1
return

callpoint: key:enter
call pick $current
return

callpoint: key:lf
call pick $current
return

callpoint: key:esc
set $done = 1
return

callpoint: key:end
set $done = 1
return

callpoint: key:f
call pick 1
return

callpoint: key:c
call pick 2
return

callpoint: key:k
call pick 3
return

callpoint: key:q
call pick 4
return

# A click on an item's line picks it.
callpoint: key:m1
setblock -cmd $mouse = list -loc
set $n = [$mouse:loc:ycoord - $first + 1]
if $n ge 1 and $n le $order^range
  call pick $n
endif
return

# ---------------------------------------------------------------- actions
# Moves the bar by $arg:1 lines, round from the last item to the first.
callpoint: move
set $current + $arg:1
if $current lt 1
  set $current = $order^range
endif
if $current gt $order^range
  set $current = 1
endif
call draw:items
return

# Puts the bar on item $arg:1 and runs its action.
callpoint: pick
set $current = $arg:1
call draw:items
set $letter = $order:$current
set $action = do:
set $action & $letter
call $action
return

callpoint: do:f
set -cmd $lines = ls
if $lines^range eq 0
  call say 'No files.'
endif
call show $label:f
return

callpoint: do:c
call say 'Expression:'
call show $label:c
mov 49 7
set $expr = esc
read -scr30 $expr
call say 'Nothing to calculate.'
if $expr is not key
  if -cmd
  set -eval $value = $expr
    call say {$expr = $value}
  else
    call say $expr $sys:errtxt
  endif
endif
call show $label:c
return

callpoint: do:k
call say 'Press a key.'
call show $label:k
set $named = end
read -key $named
call say 'Press a key.' 'That key is' $named
call show $label:k
return

callpoint: do:q
set $done = 1
return

# The keys ran out (standard input at its end) or a statement failed.
callpoint: exception
set $done = 1
if $sys:errtxt ne 'No more standard input'
  call say 'Stopped:' $sys:errtxt
  call show Error
endif
return
