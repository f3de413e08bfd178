# The help facility of VORN. "help" shows the list of pages, "help WORD" the
# page of a command word or topic; the words of the view alias lead to the
# page named beside them. Each page is a callpoint named page:WORD that
# prints its text: a title, an empty line and at most 20 lines of at most
# 75 characters. The page is drawn in a box with the screen commands; at a
# terminal it stays on the screen, elsewhere (a pipe, a file) the screen is
# listed as text.
setblock $alias
commands index
topics index
statement statements
words statements
comments statements
view variables
views variables
expression expressions
eval expressions
else if
endif if
condition conditions
attributes conditions
loops loop
endloop loop
while loop
for loop
foreach loop
break loop
block blocks
startblock blocks
echoblock blocks
setblock blocks
endblock blocks
callpoint call
callpoints call
return call
arg call
error errors
exception errors
interrupt errors
pipe redirection
pipes redirection
program programs
exec programs
sh programs
quit exit
screens screen
move mov
line lin
colour colours
color colours
colors colours
key keys
mouse locator
loc locator
debug debugger
where debugger
stop debugger
binding bind
history editing
editor editing
endblock
if arg:1 is set
  set -head $word = echo -lower $arg:1
else
  set $word = index
endif
# A word with a path separator names no alias.
if ':' not in $word
  set $key = alias:
  set $key & $word
  if $key is set
    set $word = $alias:$word
  endif
endif
set $page = page:
set $page & $word
if $page is not call
  echo No help page for $arg:1 - type help for the list of pages
  return
endif

# The box: the title on its top edge, the other lines inside.
set -cmd $text = call $page
set $height = [$text^range + 2]
scr -clear
box 1 1 79 $height
mov 3 1
scr -fore yellow
echo -scr { $text:1 }
scr -fore normal
set $row = 0
loop
  foreach $line in $text
  set $row + 1
  if $row gt 1
    mov 3 $row
    echo -scr {$line}
  endif
endloop
# A line too long for the box is cut where its edge is drawn again.
mov 79 2
lin -ver [$height - 2]
exec -spawn test -t 1
if $sys:errlev ne 0
  scr -sel 1 1 79 $height
  scr -lis
endif
return

callpoint: page:index
echoblock
VORN HELP

Type  help WORD  for one of these pages.

Topics:    statements  quoting  variables  expressions  conditions  loop
           blocks  call  errors  redirection  programs  screen  colours
           keys  locator  debugger  bind  prompt  editing  settings

Commands:  set  echo  if  test  loop  startblock  echoblock  setblock
           call  return  source  unset  list  renumber  file  exec  exit
           trace  cd  sleep  help

Screen:    scr  mov  box  lin  scroll  read  sel

Start VORN with a script to run it:  vorn script.s arguments...
Each argument reaches the script as one word, in $arg:1, $arg:2 and so on.
man vorn describes the command line.
endblock
return

callpoint: page:statements
echoblock
STATEMENTS

A statement is a command word followed by words; option words begin
with -.  A statement ends at the end of its line or at ;.  # starts a
comment, and ~ at the end of a line continues the statement on the next.

    echo Hello world          # a comment
    echo one; echo two
    echo a long statement ~
      on two lines

A word that is no VORN command runs as a program (help programs).
See also: help quoting, help variables, help prompt.
endblock
return

callpoint: page:quoting
echoblock
QUOTING

Single quotes protect everything up to the next single quote on the
line: blanks, ;, # and $.  Double quotes and braces only group words
into one, keeping their blanks: variables are still replaced inside
them, and ; and # still end the statement.  Most commands remove one
pair of enclosing quotes from what they print or store.

    set $n = 5
    echo 'a;b # $n'           # a;b # $n
    echo "cost:   $n"         # cost:   5
    echo {cost:   $n}         # cost:   5

A $ reference always gives one word, even when its value holds blanks.
endblock
return

callpoint: page:variables
echoblock
VARIABLES AND VIEWS

Variables are written with $ and named by paths whose parts are joined
by :.  A variable that has members is a view; it is made by storing a
member.  Values are texts of at most 100 characters; names are
case-sensitive.

    set $name = world
    echo Hello $name
    set $fruit:1 = apple
    set $fruit:best = fig
    echo $fruit^range members   # 2 members
    list $fruit                 # the members, one level
    unset $fruit

A reference inside a path names a member: $fruit:$i.  Reading a variable
that does not exist is an error; "if n is set" tests for it first.
Environment variables ($HOME) are read the same way.  Attributes after
^: range, first, last, head, tail, N (the N-th member's value), size,
name.  The view sys holds $sys:errtxt (the last error), $sys:errloc (its
place) and $sys:errlev (the exit code of exec -spawn).
endblock
return

callpoint: page:set
echoblock
SET

    set $v = text             assign (one pair of quotes removed)
    set $v + 5                integer arithmetic: + - * / %
    set $v & text             append
    set $v ? text             assign only when $v does not exist
    set $t < $s               copy a variable or a whole view
    set -eval $v = 2 * 3      evaluate an expression
    set -list $w = 'a b c'    a view of the words (or: by punct, by char,
                              by byte, by hex, by ,)
    set -file $l = notes.txt  a view of the lines of a file (N to M)
    set -cmd $o = STATEMENT   a view of the output lines of a statement
    set -head $o = STATEMENT  its first output line (-tail: the last)
    set -rep $s = old by new  replace text (first, last or all before)
    set -value $v = 'x'       store the words with their quotes
    set -env $NAME = text     set an environment variable
    set -view $v              make $v the current view (-root: the top)
    set -clear                delete every variable
endblock
return

callpoint: page:expressions
echoblock
EXPRESSIONS

A bracketed expression is replaced by its value; echo -eval and set
-eval evaluate their words.  Computed numbers carry three decimals,
integral results none; fixN chooses the decimals for one expression.
Texts in an expression are quoted, and & joins them.  Comparisons give
1 or 0.

    echo [7 * 6] [7 / 2] [7 % 3]       # 42 3.500 1
    echo [2 + 3 * 4] [(2 + 3) * 4]     # 14 20
    echo [fix2 2 / 3] [sqrt 16 + 1]    # 0.67 5
    echo ['ab' & 'cd'] [7 gt 5]        # abcd 1

Operators: ** * / % + - & lt gt le ge eq ne and or xor nand nor xnor
           not int
Functions: abs sqrt exp log log10 sin cos tan asin acos atan sinh cosh
           tanh floor ceil
Blanks inside an expression are dropped ([1 2] is 12), and an unquoted
word that is not a number is an error.
endblock
return

callpoint: page:if
echoblock
IF, ELSE, ENDIF

    if $n gt 40
      echo big
    else
      echo small
    endif

Blocks run in scripts only: at the prompt if, else and endif do nothing.
There is no elif: nest another if.  Forms of the condition:

    if CONDITION              comparisons joined by and, or
                              (help conditions)
    if -eval EXPRESSION       true when the expression is not 0
    if -not CONDITION         the negation
    if -cmd                   runs the statement on the next line
                              quietly: true when it succeeds
endblock
return

callpoint: page:conditions
echoblock
CONDITIONS

A condition is made of comparisons joined by and and or, taken strictly
from left to right.  if, test and while use them.

    eq ne                     texts equal, not equal
    lt gt le ge               numbers
    llt lgt lle lge           texts by their bytes
    PATTERN in TEXT           the pattern (* any text, ? any character)
                              occurs in the text; not in: the negation
    WORD is ATTRIBUTE         set (a variable of that name exists), view,
                              file, dir, integer, float, null, exec (a
                              program of that name exists), call (a
                              callpoint of that name exists), key (a key
                              name)
    WORD is not ATTRIBUTE     the negation

    if $n eq 42 and fruit is not set
endblock
return

callpoint: page:test
echoblock
TEST

test CONDITION prints true or false; test -not CONDITION the opposite.

    test 'ab*' in abcd        # true
    test 5 gt 10              # false

See also: help conditions.
endblock
return

callpoint: page:loop
echoblock
LOOP, ENDLOOP, WHILE, FOR, FOREACH, BREAK

A loop is a block between loop and endloop.  It carries no condition:
one control statement in its body decides how long it runs, right where
it stands.  Loops run in scripts only.

    loop
      for $i = 1 to 3         # also: for $i = 10 to 0 by -5
      echo pass $i
    endloop

    while CONDITION           go on while the condition holds
    for $i = 1 to 9 by 2      count
    for -list $w = 'a b c'    the words of a text
    for -file $l = notes.txt  the lines of a file (also: N to M)
    for -cmd $l = STATEMENT   the output lines of a statement
    for $v = $view            the values of a view's members
    for -name $k = $view      the names of a view's members
    foreach $v in $view       the values of a view's members
    foreach -name $k in $view the names of a view's members
    break                     end the loop (-next: the next pass, -all:
                              every loop)
endblock
return

callpoint: page:blocks
echoblock
TEXT BLOCKS: STARTBLOCK, ECHOBLOCK, SETBLOCK

Three commands take the lines up to endblock as their input:

    startblock > report.txt   runs the lines as one group of statements;
      echo first line         a redirection on its line takes all their
    endblock                  output

    echoblock                 prints the lines as they stand, without
    Any $text [here]          replacing variables; -wrap N reflows them
    endblock                  as a paragraph N columns wide; -scr puts
                              them on the screen at the move position

    setblock $cfg             stores lines of a name and a value as
    width 80                  variables: here $cfg:width and $cfg:title
    title Main menu
    endblock                  (each block ends at its endblock line)

setblock -file $v = FILE and setblock -cmd $v = STATEMENT read the
records from a file or from a statement's output.  Blocks run in scripts
only.
endblock
return

callpoint: page:call
echoblock
CALLPOINTS, CALL AND RETURN

A line  callpoint: NAME  starts a named entry point in a script.  call
NAME runs it as a subroutine with the words after the name in $arg:1,
$arg:2 and so on ($arg:0 holds the name), until return, the next
callpoint line or the end of the file.  The main part ends with return
(or exit), or it would run on into the callpoints.

    call greet Ada
    return

    callpoint: greet
    echo hello $arg:1
    return

call -goto NAME         jumps to a callpoint and does not come back
call -view V:N ARGS     runs callpoint V:N with the view V:N current
return                  ends a call, or the running script at its top
return -all             ends every script and call (back to the prompt)
source -calls FILE      makes the callpoints of FILE known to call
endblock
return

callpoint: page:source
echoblock
SOURCE

source FILE ARGS runs another script with its own arguments in $arg:1,
$arg:2 and so on ($arg:0 holds its path) and comes back.  FILE is looked
for as given, then in the folder named by SOURCE.

    source lib.s one 'two words'
    source -calls lib.s       # makes the callpoints of lib.s known
    source -debug lib.s       # runs lib.s under the debugger
    source -bind lib.s        # writes the program LIB.EXE (help bind)
endblock
return

callpoint: page:errors
echoblock
ERRORS AND HANDLERS

An error prints one line and ends the statement:

    !? - Unknown command 'foo' ( From : console )
    !? - Divide by zero ( main.s : 2 )

At the prompt the next prompt follows; a script ends with status 1.  A
callpoint named exception in the running file handles errors instead:
it runs, and the script goes on after the statement that failed.  A
callpoint named interrupt handles Ctrl-C in the same way.  $sys:errtxt
holds the last message and $sys:errloc its place.

    echo -err TEXT            raise an error with a text of your own
    if -cmd                   run the next line as a condition, quietly
endblock
return

callpoint: page:redirection
echoblock
REDIRECTION AND PIPES

Any statement may end with an output redirection or a pipe:

    echo hello > out.txt      create the file
    echo again >> out.txt     append to it
    file out.txt | sort       the output is the input of the command,
                              which runs through /bin/sh
    echo x > nul              nowhere (also: > stderr)

A redirection on a call or startblock line takes all the output of the
call or the group.  Screen text (echo -scr) cannot be redirected.
endblock
return

callpoint: page:programs
echoblock
PROGRAMS: EXEC AND SH

A word that is no VORN command runs as a program or shell command
through /bin/sh (COMSPEC); a program that fails is an error.

    printf '%s\n' hello       # runs printf
    exec -spawn make          # runs make directly; its exit code goes
                              # to $sys:errlev, and a failure is no error
    exec -force CMD           # runs CMD through the shell, result
                              # ignored
    exec -err CMD             # fails when CMD writes to standard error

sh is another name for exec.  file -which NAME finds a program on PATH.
endblock
return

callpoint: page:echo
echoblock
ECHO

    echo words                print the words and a line end
    echo -eval EXPRESSION     print the value of an expression
    echo -value 'x'           print the words with their quotes
    echo -int5 42             a number in five columns (also -hex,
                              -octal, -float8.2, -ascii 72 105)
    echo -fmt-10 text         a text left-aligned in ten columns
    echo -upper text          also -lower, -title
    echo -scr text            put the text on the screen at the move
                              position (-scr-20: in 20 columns, -cen:
                              centred on the move line; help screen)
    echo -err TEXT            raise an error with this text
    echo -on > file           copy every statement to the file (-off)

In a script the format options print no line end, so several of them
build one line; a plain echo ends it.
endblock
return

callpoint: page:unset
echoblock
UNSET

    unset $v                  delete a variable or a view with its
                              members
    unset -all                delete every variable of the current view
    unset -view               make the top view current
    unset -env $NAME          remove an environment variable
    unset -sys                empty the sys view
    unset -call               forget the known callpoints
endblock
return

callpoint: page:list
echoblock
LIST

    list                      the current view, one level
    list $view                a view, one level
    list -all                 the current view, with every level
    list -all $view           a view, with every level
    list -value $view         the values of a view's members (N to M)
    list -view                the path of the current view
    list -sys                 the sys view
    list -call                the known callpoints
    list -stat                the engine's status as name and value lines
    list -scr                 the screen settings
    list -loc                 the mouse: button, status and position
    list -his                 the history of the prompt
endblock
return

callpoint: page:renumber
echoblock
RENUMBER

    renumber $v               name the members of $v 1, 2, 3 ...
    renumber -ins $v:N        leave a gap at N with an empty member N
    renumber -uniq $v         drop members that repeat the one before
    renumber -sort $v         sort the values (-rsort, -nsort, -nrsort)
    renumber -sort $v by $k   sort a view of views by their member k
endblock
return

callpoint: page:file
echoblock
FILE

    file NAME                 print a file
    file NAME 2 to 3          print some of its lines
    file -status NAME         its name, type, size, lines, ascii, maxline
                              and checksum as name and value lines
    file -which NAME          the program of that name along PATH

    setblock -cmd $st = file -status notes.txt
    echo $st:file:size bytes in $st:file:lines lines
endblock
return

callpoint: page:exit
echoblock
EXIT AND QUIT

exit and quit end VORN, at the prompt and in a script alike.  exit N (or
quit N) ends with the status N, an integer from 0 to 255.  Without a
number a script ends with status 0, or with 1 when an error ended it.
endblock
return

callpoint: page:trace
echoblock
TRACE

trace -on runs the callpoint named trace of the running file after every
statement; trace -entry only on entry to calls; trace -key when a key is
waiting; trace -off stops.  The trace callpoint's own statements are not
traced.  For the debugger's trace: help debugger.
endblock
return

callpoint: page:cd
echoblock
CD

cd DIR changes the current directory; cd alone prints it.
endblock
return

callpoint: page:sleep
echoblock
SLEEP

sleep N waits N milliseconds, in steps of 100.
endblock
return

callpoint: page:screen
echoblock
THE SCREEN

Lines 1 to 24 of the 80 by 25 screen belong to the screen commands; the
last line stays the prompt's.  Positions count columns and lines from 1.

    mov X Y                   the move position (help mov)
    echo -scr TEXT            text at the move position (help echo)
    echoblock -scr            a block's lines there, one a line
    box X Y W H               a frame (help box)
    lin -hor N, lin -ver N    lines that join the lines there (help lin)
    scroll -up N              scroll the selection (help scroll)
    scr -fore C, scr -back C  the colours (help colours)
    scr -sel X Y W H          the selection of scroll and the listings
    scr -lis, scr -ansi       the selection as text (with its colours)
    scr -buf on, scr -flush   draw off the screen, then show it at once
    read -key $k, read -scr   keys and fields (help keys, help read)

At a terminal the screen is drawn where it changed; without one the
screen commands work the same and only the listings print.
See also: help scr.
endblock
return

callpoint: page:scr
echoblock
SCR

    scr -clear                clear the screen
    scr -fore COLOUR          the text colour (help colours)
    scr -back COLOUR          the background colour
    scr -sel X Y W H          the selection; scr -sel X Y: the screen
                              with margins X and Y
    scr -lis                  print the selection's text
    scr -ansi                 the same with its colours as ANSI codes
    scr -buf on               draw into a buffer off the screen
    scr -flush                show the buffer at once
    scr -buf off              draw on the screen again
    scr -sav FILE             keep the screen in a file
    scr -flush FILE           put a kept screen back
    scr -mode MODE            the text mode: color, c40, bw80, mono
    scr -def                  the settings back to their defaults
    sel -charset simple       lines and boxes in + - | (graphic: back)
    sel -curs off             hide the cursor (on: show it)
    list -scr                 the settings as name and value lines
endblock
return

callpoint: page:mov
echoblock
MOV

mov sets the move position, where screen text, lines and boxes start.

    mov X Y                   column X (1 to 80) of line Y (1 to 24)
    mov -rel X Y              X columns and Y lines on (negative: back)
    mov -abs X Y              the same as mov X Y
    mov -top                  column 1 of line 1
    mov -home                 column 1 of line 24
    mov -up N, mov -down N    N lines up or down (without N: one)
    mov -left N, mov -right N N columns left or right
    mov -loc X Y              move the mouse pointer (help locator)

    mov 10 5
    echo -scr Hello           # Hello at column 10 of line 5
endblock
return

callpoint: page:box
echoblock
BOX

    box X Y W H               a frame W wide and H high at column X,
                              line Y
    box X Y                   a frame with margins X and Y round it
    box -cen W H              a frame W by H in the middle, in single
                              lines
    box -style NAME           the style of the next frames: single,
                              double, french, roman, clear, hi, lo
    box -clear X Y W H        clear a rectangle
    box -inv X Y W H          invert its colours

A frame clears what it encloses.  Lines drawn with lin join the lines
already there; frames do not.  sel -charset simple draws with + - |.

    box -style double
    box 2 1 24 4
    mov 4 2
    echo -scr Report
endblock
return

callpoint: page:lin
echoblock
LIN

A line starts at the move position (help mov).  Where it meets a line
already on the screen, the two join into a cross, a tee or a corner.

    lin -hor N                a horizontal line of N cells
    lin -ver N                a vertical line of N cells, downwards
    lin N                     the same as lin -hor N
    lin                       a horizontal line with equal margins
    lin -inv N                invert the colours of N cells
    lin -clear N              clear N cells

    box 1 1 30 5
    mov 1 3
    lin -hor 30               # a tee at each side of the box
    mov 12 1
    lin -ver 5                # a cross where the lines meet
endblock
return

callpoint: page:scroll
echoblock
SCROLL

    scroll                    scroll the selection up one line
    scroll -up N              up N lines
    scroll -down N            down N lines
    scroll -off               the prompt stays on one screen line
    scroll -on                the prompt's lines scroll again

The selection is set with scr -sel X Y W H (help scr).
endblock
return

callpoint: page:colours
echoblock
COLOURS

scr -fore COLOUR sets the colour of the text drawn next and scr -back
COLOUR its background.  A colour is a name or a number:

    0  black                  4  red, pink
    1  blue                   5  magenta, purple
    2  green                  6  brown, orange
    3  cyan, sky              7  normal, white, gray, grey
    8 to 15 the bright ones   14 yellow, 15 bold

A background takes 0 to 7.  scr -ansi lists the selection with its
colours as ANSI escape sequences.

    scr -fore yellow
    echo -scr Warning
    scr -fore normal
endblock
return

callpoint: page:keys
echoblock
KEYS

read -key $k waits for one key and stores its name:

    a printable character     the character itself
    enter esc backspace lf    Enter, Esc, Backspace, a line feed
    up down left right        the arrows
    home end pgup pgdn ins del
    f1 to f10                 the function keys
    k9                        Tab (kN: another control code N)
    fnN                       another key by its PC scan code (Alt-F1
                              is fn104)
    m1 m2 m3                  a mouse button (help locator)

WORD is key tests for a key name.  Without a terminal the keys come from
standard input, with the escape sequences a terminal sends:

    printf 'y\033[A' | vorn menu.s     # y, then up
endblock
return

callpoint: page:read
echoblock
READ

    read $v                   a line of standard input (at most 118
                              characters)
    read -key $k              one key, by its name (help keys)
    read -scr20 $v            a field 20 columns wide at the move
                              position: Enter ends it; another key ends
                              it with that key's name as the value
    read -loc $w              the word under the mouse pointer where it
                              is clicked (help locator)

At the end of standard input read reports "No more standard input".

    mov 10 5
    echo -scr Your name:
    mov 21 5
    read -scr20 $name
endblock
return

callpoint: page:sel
echoblock
SEL

    sel -prom TEXT            the prompt (at most 25 characters)
    sel -fix 2                two decimals in computed numbers (0 to 9)
    sel -his off              no history at the prompt (on: again)
    sel -downc on             command and option words in any case
    sel -syntax               every keyword back to its default
    sel -loc on               the mouse on (off: off; help locator)
    sel -charset simple       lines and boxes in + - | (graphic: back)
    sel -curs off             hide the cursor (solid; on: normal)
    sel -scr X Y W H          the selection, as scr -sel
    sel -boxspan on           sizes of boxes and selections one larger
endblock
return

callpoint: page:locator
echoblock
THE LOCATOR: THE MOUSE

    sel -loc on               switch the mouse on (sel -loc off: off)
    read -key $k              ends on a click too: m1 (left), m2
                              (right) or m3 (the middle, or two at once)
    read -loc $w              wait for a click: the word under the
                              pointer (or the name of a key pressed)
    read -loc $w by ,         the field between commas (also by line,
                              by char, by punct, by graph)
    mov -loc X Y              move the pointer
    list -loc                 the button, status and position as name
                              and value lines

At a terminal the mouse is reported to VORN only while the locator is
on; without a terminal there is no mouse.
endblock
return

callpoint: page:debugger
echoblock
THE DEBUGGER

vorn -debug script.s (-cdebug: in colours; source -debug in a script)
stops before the first statement and shows the script around it.

    Enter                     run the statement, stop at the next one
    F5                        run to the highlighted line or the stop
    F10                       the script's screen until a key
    Up Down PgUp PgDn Home End  move through the file
    Space, Ins                back to the statement
    /                         find a pattern
    :                         the command line DEBUG:>
    Esc                       abandon the script

At DEBUG:> any statement runs as at the prompt, and:
    where                     the units stopped in (-offset, -view)
    stop -line N              stop at line N (also -call NAME, -file
                              NAME, -entry; alone: what is set; -clear)
    run, step                 run on; run one statement
    trace                     step by itself until a key (-where)
    exit                      back to the source view
endblock
return

callpoint: page:bind
echoblock
BINDING A SCRIPT INTO A PROGRAM

vorn -bind tool.s, or source -bind tool.s in a script, writes TOOL.EXE
beside the script: a copy of vorn with the script at its end.  Started,
it runs the script with its own arguments, from any folder.

    vorn -bind count.s
    ./COUNT.EXE pass 3

The program is named after the script, in upper case with .EXE; a
script named vorn or ending in .exe is refused.
endblock
return

callpoint: page:prompt
echoblock
THE PROMPT: WHAT SURPRISES A SHELL USER

- Blocks run in scripts only.  At the prompt if, loop and the text
  blocks do nothing, so the lines after them run as plain statements.
- A script's last line needs its line end: a last line cut off by the
  end of the file is not run.
- Errors at the prompt are drawn on the screen, like all output, on the
  bottom line above the next prompt.
- Single quotes protect; double quotes and braces only group words.
- foreach $v in $view walks a view, not a list of words; for words use
  for -list $w = 'a b c'.

See also: help editing.
endblock
return

callpoint: page:editing
echoblock
EDITING AT THE PROMPT

At a terminal the prompt's line is edited with:

    Left Right Home End       move (Ctrl-Left, Ctrl-Right: by words)
    Backspace Del             delete
    Ins                       overwrite instead of insert, and back
    Esc                       clear the line
    Up Down                   the last 25 different lines
    Ctrl-C                    drop the line
    Ctrl-D                    on an empty line: end VORN

list -his lists the history; sel -his off switches it off.  When
VORN_HISTFILE names a file, the history is kept there between runs.
endblock
return

callpoint: page:settings
echoblock
SETTINGS

    TEMP, TMP, TMPDIR         directory of the work files
                              (default /tmp/vorn-UID/)
    SOURCE                    where source also looks for scripts
                              (default ~/.local/share/vorn/lib/)
    STARTF                    start-up script of the prompt
                              (default ~/.config/vorn/startup.s)
    HELPF                     the help script run by help
    COMSPEC                   the command processor (default /bin/sh)
    VORN_HEAP                 memory budget of the variables, in bytes
    VORN_HISTFILE             where the prompt keeps its history
                              between runs (default: nowhere)

XDG_CONFIG_HOME and XDG_DATA_HOME replace ~/.config and ~/.local/share.
endblock
return

callpoint: page:help
echoblock
HELP

help shows the list of pages; help WORD the page of a command word or
topic.  ? is the same as help.  man vorn describes the command line.
endblock
return
