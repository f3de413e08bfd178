# The help facility of VORN. "help" shows the list of pages, "help WORD" the
# page of a command word or topic. Each page is a callpoint named page:WORD;
# the words of the view alias lead to the page named beside them.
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
endblock
if arg:1 is set
  set -head $word = echo -lower $arg:1
else
  set $word = index
endif
set $key = alias:
set $key & $word
if $key is set
  set $word = $alias:$word
endif
set $page = page:
set $page & $word
if $page is call
  call $page
else
  echo No help page for $arg:1 - type help for the list of pages
endif
return

callpoint: page:index
echoblock
VORN help: type  help WORD  for one of these pages.

Topics:    statements  quoting  variables  expressions  conditions  loop
           blocks  call  errors  redirection  programs  prompt  settings

Commands:  set  echo  if  test  loop  startblock  echoblock  setblock  call
           return  source  unset  list  renumber  file  exec  exit  trace
           cd  sleep  help

Start VORN with a script to run it:  vorn script.s arguments...
Each argument reaches the script as one word, in $arg:1, $arg:2 and so on.
endblock
return

callpoint: page:statements
echoblock
STATEMENTS

A statement is a command word followed by words; option words begin with -.
A statement ends at the end of its line or at ;.  # starts a comment, and ~
at the end of a line continues the statement on the next line.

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

Single quotes protect everything up to the next single quote on the line:
blanks, ;, # and $.  Double quotes and braces only group words into one,
keeping their blanks: variables are still replaced inside them, and ; and #
still end the statement.  Most commands remove one pair of enclosing quotes
from what they print or store.

    set $n = 5
    echo 'a;b # $n'           # a;b # $n
    echo "cost:   $n"         # cost:   5

A $ reference always gives one word, even when its value holds blanks.
endblock
return

callpoint: page:variables
echoblock
VARIABLES AND VIEWS

Variables are written with $ and named by paths whose parts are joined by :.
A variable that has members is a view; it is made by storing a member.
Values are texts of at most 100 characters; names are case-sensitive.

    set $name = world
    echo Hello $name
    set $fruit:1 = apple
    set $fruit:best = fig
    echo $fruit^range members   # 2 members
    list $fruit                 # the members, one level
    unset $fruit

A reference inside a path names a member: $fruit:$i.  Reading a variable
that does not exist is an error; "if n is set" tests for it first.
Environment variables are read the same way ($HOME) when no VORN variable
has the name.  Attributes after ^: range (number of members), first, last,
head, tail, N (the N-th member's value), size (length of the value), name.
The reserved view sys holds what the engine reports: $sys:errtxt (the last
error), $sys:errloc (its place), $sys:errlev (exit code of exec -spawn).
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
    set -rep $s = old by new  replace text (first, last or all before old)
    set -value $v = 'x'       store the words with their quotes
    set -env $NAME = text     set an environment variable
    set -view $v              make $v the current view (-root: from the top)
    set -clear                delete every variable
endblock
return

callpoint: page:expressions
echoblock
EXPRESSIONS

A bracketed expression is replaced by its value; echo -eval and set -eval
evaluate their words.  Computed numbers carry three decimals, integral
results none; fixN chooses the decimals for one expression.  Texts in an
expression are quoted, and & joins them.  Comparisons give 1 or 0.

    echo [7 * 6] [7 / 2] [7 % 3]       # 42 3.500 1
    echo [2 + 3 * 4] [(2 + 3) * 4]     # 14 20
    echo [fix2 2 / 3] [sqrt 16 + 1]    # 0.67 5
    echo ['ab' & 'cd'] [7 gt 5]        # abcd 1

Operators: ** * / % + - & lt gt le ge eq ne and or xor nand nor xnor not int
Functions: abs sqrt exp log log10 sin cos tan asin acos atan sinh cosh tanh
           floor ceil
Blanks inside an expression are dropped ([1 2] is 12), and an unquoted word
that is not a number is an error.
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

    if CONDITION              comparisons joined by and, or (help conditions)
    if -eval EXPRESSION       true when the expression is not 0
    if -not CONDITION         the negation
    if -cmd                   runs the statement on the next line quietly:
                              true when it succeeds
endblock
return

callpoint: page:conditions
echoblock
CONDITIONS

A condition is made of comparisons joined by and and or, taken strictly from
left to right.  if, test and while use them.

    eq ne                     texts equal, not equal
    lt gt le ge               numbers
    llt lgt lle lge           texts by their bytes
    PATTERN in TEXT           the pattern (* any text, ? any character)
                              occurs in the text; not in for the negation
    WORD is ATTRIBUTE         set (a variable of that name exists), view,
                              file, dir, integer, float, null, exec (a
                              program of that name exists), call (a
                              callpoint of that name exists), name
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

A loop is a block between loop and endloop.  It carries no condition: one
control statement in its body decides how long it runs, right where it
stands.  Loops run in scripts only.

    loop
      for $i = 1 to 3         # also: for $i = 10 to 0 by -5
      echo pass $i
    endloop

Control statements:
    while CONDITION           go on while the condition holds
    for $i = 1 to 9 by 2      count
    for -list $w = 'a b c'    the words of a text
    for -file $l = notes.txt  the lines of a file (also: N to M)
    for -cmd $l = STATEMENT   the output lines of a statement
    for $v = $view            the values of a view's members
    for -name $k = $view      the names of a view's members
    foreach $v in $view       the values of a view's members
    foreach -name $k in $view the names of a view's members
    break                     end the loop (-next: next pass, -all: all loops)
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
    endblock                  as a paragraph N columns wide

    setblock $cfg             stores lines of a name and a value as
    width 80                  variables: here $cfg:width and $cfg:title
    title Main menu
    endblock                  (each block ends at its endblock line)

setblock -file $v = FILE and setblock -cmd $v = STATEMENT read the records
from a file or from a statement's output.  Blocks run in scripts only.
endblock
return

callpoint: page:call
echoblock
CALLPOINTS, CALL AND RETURN

A line  callpoint: NAME  starts a named entry point in a script.  call NAME
runs it as a subroutine with the words after the name in $arg:1, $arg:2 and
so on ($arg:0 holds the name), until return, the next callpoint line or the
end of the file.  The main part ends with return (or exit), or it would run
on into the callpoints.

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
    source -calls lib.s       # makes the callpoints of lib.s known to call
endblock
return

callpoint: page:errors
echoblock
ERRORS AND HANDLERS

An error prints one line and ends the statement:

    !? - Unknown command 'foo' ( From : console )
    !? - Divide by zero ( main.s : 2 )

At the prompt the next prompt follows; a script ends with status 1.  A
callpoint named exception in the running file handles errors instead: it
runs, and the script goes on after the statement that failed.  A callpoint
named interrupt handles Ctrl-C in the same way.  $sys:errtxt holds the last
message and $sys:errloc its place.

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
call or the group.
endblock
return

callpoint: page:programs
echoblock
PROGRAMS: EXEC AND SH

A word that is no VORN command runs as a program or shell command through
/bin/sh (COMSPEC); a program that fails is an error.

    printf '%s\n' hello       # runs printf
    exec -spawn make          # runs make directly; its exit code goes to
                              # $sys:errlev, and a failure is no error
    exec -force CMD           # runs CMD through the shell, result ignored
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
    echo -int5 42             a number in five columns (also -hex, -octal,
                              -float8.2, -ascii 72 105)
    echo -fmt-10 text         a text left-aligned in ten columns
    echo -upper text          also -lower, -title
    echo -err TEXT            raise an error with this text
    echo -on > file           copy every statement to the file (-off)

In a script the format options print no line end, so several of them build
one line; a plain echo ends it.
endblock
return

callpoint: page:unset
echoblock
UNSET

    unset $v                  delete a variable or a view with its members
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
    list -value $view         the values of a view's members (also N to M)
    list -view                the path of the current view
    list -sys                 the sys view
    list -call                the known callpoints
    list -stat                the engine's status as name and value lines
endblock
return

callpoint: page:renumber
echoblock
RENUMBER

    renumber $v               name the members of $v 1, 2, 3 ...
    renumber -ins $v:N        leave a gap at N and create an empty member N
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
quit N) ends with the status N, an integer from 0 to 255.  Without a number
a script ends with status 0, or with 1 when an error ended it.
endblock
return

callpoint: page:trace
echoblock
TRACE

trace -on runs the callpoint named trace of the running file after every
statement; trace -entry only on entry to calls; trace -key when a key is
waiting; trace -off stops.  The trace callpoint's own statements are not
traced.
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

callpoint: page:prompt
echoblock
THE PROMPT: WHAT SURPRISES A SHELL USER

- Blocks run in scripts only.  At the prompt if, loop and the text blocks
  do nothing, so the lines after them run as plain statements.
- A script's last line needs its line end: a last line cut off by the end
  of the file is not run.
- Errors at the prompt are drawn on the screen, like all output, on the
  bottom line above the next prompt.
- Single quotes protect; double quotes and braces only group words.
- foreach $v in $view walks a view, not a list of words; for words use
  for -list $w = 'a b c'.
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
endblock
return

callpoint: page:help
echoblock
HELP

help shows the list of pages; help WORD the page of a command word or
topic.  ? is the same as help.  man vorn describes the command line.
endblock
return
