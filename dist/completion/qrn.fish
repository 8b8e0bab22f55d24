# fish completion for qrn: commands, options, and the names of the installed texts for TEXT.
set -l qrn_commands list info read search pack check notes lex comment topic help

function __qrn_texts
    set -l qrn (commandline -opc)[1]
    $qrn list --names 2>/dev/null
end

# The first operand after info, read or search is the TEXT.
function __qrn_wants_text
    set -l words (commandline -opc)
    test (count $words) -ge 2; or return 1
    contains -- $words[2] info read search; or return 1
    set -l operands 0
    set -l skip 0
    for word in $words[3..-1]
        if test $skip -eq 1
            set skip 0
        else if contains -- $word -m --max -b --book --format --name --copyright --language --versification
            set skip 1
        else if not string match -q -- '-*' $word
            set operands (math $operands + 1)
        end
    end
    test $operands -eq 0
end

complete -c qrn -f
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -l help -d 'print the commands'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -l version -d 'print the version'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a list -d 'list the installed texts, or the texts in a directory'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a info -d 'describe a text'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a read -d 'print verses with their references'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a search -d 'print the verses that contain all the given words'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a pack -d 'pack a source text (tab-separated, USFM, OSIS, Zefania, USFX, SWORD module) into a .qrn file'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a check -d 'verify .qrn files and name every fault'
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a notes -d "export or import the user's bookmarks, highlights and notes"
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a lex -d "print a lexicon's entry: a Strong's number or a word"
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a comment -d "print a commentary's entry on a verse"
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a topic -d "print a topical index's entry and the verses it names"
complete -c qrn -n "not __fish_seen_subcommand_from $qrn_commands" -a help -d 'describe a command'
complete -c qrn -n "__fish_seen_subcommand_from help" -a "$qrn_commands"

complete -c qrn -n "__fish_seen_subcommand_from $qrn_commands" -s h -l help -d 'describe the command'
complete -c qrn -n "__fish_seen_subcommand_from list" -l names -d 'print only the file names without .qrn'
complete -c qrn -n "__fish_seen_subcommand_from list" -l sword -d 'list the SWORD modules there are'
complete -c qrn -n "__fish_seen_subcommand_from list" -F -a '(__fish_complete_directories)'
complete -c qrn -n "__fish_seen_subcommand_from info" -l books -d 'print the code, name, chapters and verses of each book'
complete -c qrn -n "__fish_seen_subcommand_from read search" -l plain -d 'print the verses without references'
complete -c qrn -n "__fish_seen_subcommand_from search" -s c -l count -d 'print the number of matching verses'
complete -c qrn -n "__fish_seen_subcommand_from search" -s m -l max -x -d 'stop after N verses'
complete -c qrn -n "__fish_seen_subcommand_from search" -s b -l book -x -d 'search one book only'
complete -c qrn -n "__fish_seen_subcommand_from search" -s e -l exact -d 'match accents as typed'
complete -c qrn -n "__fish_seen_subcommand_from search" -l headwords -d 'only the entries of these headwords (a study text)'
complete -c qrn -n "__fish_seen_subcommand_from read search" -l headings -d 'the headings: printed before their verses, searched too'
complete -c qrn -n "__fish_seen_subcommand_from read search" -l notes -d 'the notes: printed after the verse, searched instead'
complete -c qrn -n "__fish_seen_subcommand_from read" -l strong -d "print the Strong's numbers after their words"
complete -c qrn -n "__fish_seen_subcommand_from read" -l morph -d 'print the morphology codes after their words'
complete -c qrn -n "__fish_seen_subcommand_from read" -l jesus -d 'put the words of Jesus between guillemets'
complete -c qrn -n "__fish_seen_subcommand_from read" -l extras -x -a 'headings notes strong morph jesus all' -d 'print what the list names'
complete -c qrn -n "__fish_seen_subcommand_from pack" -s v -l verbose -d 'print a summary of the packed text'
complete -c qrn -n "__fish_seen_subcommand_from pack" -l install -d "pack into the user's texts directory"
complete -c qrn -n "__fish_seen_subcommand_from pack" -l format -x -a 'tsv usfm osis zefania usfx sword' -d 'read the source as this form'
complete -c qrn -n "__fish_seen_subcommand_from pack" -l name -x -d "the text's name"
complete -c qrn -n "__fish_seen_subcommand_from pack" -l copyright -x -d 'the copyright line'
complete -c qrn -n "__fish_seen_subcommand_from pack" -l language -x -a 'en de es' -d 'the language of book and part names the source lacks'
complete -c qrn -n "__fish_seen_subcommand_from pack" -l versification -x -a 'english german' -d 'store the verse numbering of the text'
complete -c qrn -n "__fish_seen_subcommand_from pack" -l wide -d 'write a .qrw file whatever the text'
complete -c qrn -n "__fish_seen_subcommand_from pack check" -F
complete -c qrn -n "__fish_seen_subcommand_from notes; and not __fish_seen_subcommand_from export import" -a 'export import'
complete -c qrn -n "__fish_seen_subcommand_from export" -l format -x -a 'json csv' -d 'the form of the export'
complete -c qrn -n "__fish_seen_subcommand_from export import" -F
complete -c qrn -n "__fish_seen_subcommand_from lex" -l in -r -F -d 'look in this study text only'
complete -c qrn -n "__fish_seen_subcommand_from comment topic" -F
complete -c qrn -n __qrn_wants_text -a '(__qrn_texts)' -d 'installed text'
