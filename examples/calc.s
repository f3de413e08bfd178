#!/usr/bin/env vorn
# A small calculator. Each argument, or else each line of standard input,
# is an expression (empty lines are skipped); the word ans stands for the
# result before it.
#
#   vorn calc.s '2 * (3 + 4)' 'ans / 4' 'fix2 ans / 3'
#   printf '%s\n' 'sqrt 2' '1 / 0' | vorn calc.s
if arg:1 is set
  set $input < $arg
  unset $input:0
else
  set -cmd $input = cat
endif
set $ans = 0
set $count = 0
loop
  for $line = $input
  if $line ne ''
    call evaluate
  endif
endloop
echo $count results
return

# Evaluates the expression in $line quietly: a bad one prints its error
# and the calculator goes on with the next.
callpoint: evaluate
set -value $expr = $line
set -rep $expr = all ans by $ans
echo -fmt-16 $line
if -cmd
set -eval $result = $expr
  set $ans = $result
  set $count + 1
  echo = $result
else
  echo : $sys:errtxt
endif
return
