<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="de">
<context>
    <name>Marks</name>
    <message>
        <source>Lesezeichen und Notizen</source>
        <translation>Bookmarks and notes</translation>
    </message>
    <message>
        <source>Die Datei der Lesezeichen und Notizen %1 ließ sich nicht öffnen (%2). Sie wurde unverändert unter %3 beiseitegelegt; der Leser beginnt mit einer leeren.</source>
        <translation>The file of bookmarks and notes %1 could not be opened (%2). It was set aside unchanged as %3; the reader starts with an empty one.</translation>
    </message>
    <message>
        <source>Lesezeichen und Notizen sind in dieser Sitzung nicht verfügbar: %1</source>
        <translation>Bookmarks and notes are not available in this session: %1</translation>
    </message>
    <message>
        <source>Die Änderung wurde nicht gespeichert: %1</source>
        <translation>The change was not saved: %1</translation>
    </message>
    <message>
        <source>Etikett</source>
        <translation>Label</translation>
    </message>
    <message>
        <source>In den Notizen suchen</source>
        <translation>Search the notes</translation>
    </message>
    <message>
        <source>Exportieren</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Importieren</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Alle Etiketten</source>
        <translation>All labels</translation>
    </message>
    <message>
        <source>Ohne Etikett</source>
        <translation>Unlabelled</translation>
    </message>
    <message>
        <source>Notiz</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Etikett umbenennen</source>
        <translation>Rename label</translation>
    </message>
    <message>
        <source>Neuer Name:</source>
        <translation>New name:</translation>
    </message>
    <message>
        <source>%1 ließ sich nicht schreiben: %2</source>
        <translation>%1 could not be written: %2</translation>
    </message>
    <message>
        <source>%1 ließ sich nicht einlesen: %2</source>
        <translation>%1 could not be read: %2</translation>
    </message>
    <message>
        <source>Lesezeichen</source>
        <translation>Bookmark</translation>
    </message>
    <message>
        <source>Lesezeichen entfernen</source>
        <translation>Remove bookmark</translation>
    </message>
    <message>
        <source>Lesezeichen setzen</source>
        <translation>Set bookmark</translation>
    </message>
    <message>
        <source>Markieren</source>
        <translation>Highlight</translation>
    </message>
    <message>
        <source>Keine</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Gelb</source>
        <translation>Yellow</translation>
    </message>
    <message>
        <source>Grün</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>Blau</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>Rosa</source>
        <translation>Pink</translation>
    </message>
    <message>
        <source>Orange</source>
        <translation>Orange</translation>
    </message>
    <message>
        <source>Violett</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Notiz...</source>
        <translation>Note...</translation>
    </message>
    <message>
        <source>Vers mit Angabe kopieren</source>
        <translation>Copy verse with reference</translation>
    </message>
    <message>
        <source>%1 Markierungen hinzugefügt, %2 geändert, %3 schon vorhanden.</source>
        <translation>%1 marks added, %2 changed, %3 there already.</translation>
    </message>
    <message>
        <source>Etiketten</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>&amp;Neues Etikett:</source>
        <translation>&amp;New label:</translation>
    </message>
    <message>
        <source>&amp;Anlegen</source>
        <translation>&amp;Create</translation>
    </message>
    <message>
        <source>Etikett &amp;umbenennen...</source>
        <translation>Re&amp;name label...</translation>
    </message>
    <message>
        <source>&amp;Etikett löschen</source>
        <translation>Delete &amp;label</translation>
    </message>
    <message>
        <source>&amp;Löschen</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>&amp;Rückgängig</source>
        <translation>&amp;Undo</translation>
    </message>
    <message>
        <source>E&amp;xportieren...</source>
        <translation>E&amp;xport...</translation>
    </message>
    <message>
        <source>&amp;Importieren...</source>
        <translation>&amp;Import...</translation>
    </message>
    <message>
        <source>Das Etikett „%1“ gibt es schon. Sollen „%2“ und „%1“ ein Etikett werden?</source>
        <translation>The label “%1” exists already. Make “%2” and “%1” one label?</translation>
    </message>
    <message>
        <source>Etiketten...</source>
        <translation>Labels...</translation>
    </message>
</context>
<context>
    <name>Message</name>
    <message>
        <source>Allgemeiner Fehler:</source>
        <translation>General error:</translation>
    </message>
    <message>
        <source>Speicher zum Kopieren kann nicht erzeugt werden.</source>
        <translation>There is not enough memory to copy.</translation>
    </message>
    <message>
        <source>Die Zwischenablage kann nicht geöffnet werden!</source>
        <translation>The clipboard cannot be opened!</translation>
    </message>
    <message>
        <source>Der Text kann nicht aus seiner Datei gelesen werden; es wurde nichts kopiert.</source>
        <translation>The text cannot be read from its file; nothing was copied.</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Comes later...</source>
        <translation>Comes later...</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Comes later..</source>
        <translation>Comes later..</translation>
    </message>
    <message>
        <source>Hilfe -&gt; Inhalt</source>
        <translation>Help -&gt; Contents</translation>
    </message>
    <message>
        <source>Es kann immer nur eine Instanz der Quirn geöffnet sein.</source>
        <translation>Only one instance of Quirn can be open at a time.</translation>
    </message>
    <message>
        <source>Fehler:</source>
        <translation>Error:</translation>
    </message>
    <message>
        <source>Cant create Quirnlist in WinMain()</source>
        <translation>Cannot create the list of texts.</translation>
    </message>
    <message>
        <source>Es ist keine Quirn installiert</source>
        <translation>No Quirn text is installed.</translation>
    </message>
    <message>
        <source>Cant init Quirn</source>
        <translation>Cannot start Quirn.</translation>
    </message>
    <message>
        <source>Der gewählte Bereich ist zu groß für die Zwischenablage (mehr als 64 MiB Text); es wurde nichts kopiert. Bitte einen kleineren Bereich wählen.</source>
        <translation>The chosen range is too large for the clipboard (more than 64 MiB of text); nothing was copied. Please choose a smaller range.</translation>
    </message>
    <message>
        <source>Text entfernen</source>
        <translation>Remove text</translation>
    </message>
    <message>
        <source>Text hinzufügen</source>
        <translation>Add text</translation>
    </message>
</context>
<context>
    <name>TAboutDialog</name>
    <message>
        <source>Die Quirn</source>
        <translation>Quirn</translation>
    </message>
    <message>
        <source>Leser für Bibeltexte</source>
        <translation>Reader for Bible texts</translation>
    </message>
    <message>
        <source>Version 1.0 für Linux</source>
        <translation>Version 1.0 for Linux</translation>
    </message>
    <message>
        <source>Liest die Texte (*.qrn)</source>
        <translation>Reads the texts (*.qrn)</translation>
    </message>
    <message>
        <source>im Programmverzeichnis.</source>
        <translation>in the program&apos;s folder.</translation>
    </message>
    <message>
        <source>Textrechte:</source>
        <translation>Text rights:</translation>
    </message>
    <message>
        <source>Nicht genügend Speicher zur Anzeige der Textrechte</source>
        <translation>Not enough memory to show the text rights</translation>
    </message>
</context>
<context>
    <name>TCopyDialog</name>
    <message>
        <source>In Zwischenablage kopieren:</source>
        <translation>Copy to clipboard:</translation>
    </message>
    <message>
        <source>Von:</source>
        <translation>From:</translation>
    </message>
    <message>
        <source>Bis:</source>
        <translation>To:</translation>
    </message>
    <message>
        <source>&amp;Suchen</source>
        <translation>&amp;Search...</translation>
    </message>
    <message>
        <source>Anfang suchen</source>
        <translation>Search for the start</translation>
    </message>
    <message>
        <source>S&amp;uchen</source>
        <translation>S&amp;earch...</translation>
    </message>
    <message>
        <source>Ende suchen</source>
        <translation>Search for the end</translation>
    </message>
    <message>
        <source>Überschriften und &amp;Anmerkungen</source>
        <translation>Headings and &amp;notes</translation>
    </message>
</context>
<context>
    <name>TGotoDialog</name>
    <message>
        <source>Kopieren von...</source>
        <translation>Copy from...</translation>
    </message>
    <message>
        <source>Kopieren bis...</source>
        <translation>Copy to...</translation>
    </message>
    <message>
        <source>Gehe zu...</source>
        <translation>Go to...</translation>
    </message>
    <message>
        <source>Ziel:</source>
        <translation>Destination:</translation>
    </message>
    <message>
        <source>Abschnitt:</source>
        <translation>Part:</translation>
    </message>
    <message>
        <source>Buch:</source>
        <translation>Book:</translation>
    </message>
    <message>
        <source>Kapitel</source>
        <translation>Chapter</translation>
    </message>
    <message>
        <source>Vers:</source>
        <translation>Verse:</translation>
    </message>
    <message>
        <source>&amp;Vorschau</source>
        <translation>&amp;Preview</translation>
    </message>
</context>
<context>
    <name>TInfoDialog</name>
    <message>
        <source>Informationen...</source>
        <translation>Information...</translation>
    </message>
    <message>
        <source>Allgemein</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Text:</translation>
    </message>
    <message>
        <source>Copyright:</source>
        <translation>Copyright:</translation>
    </message>
    <message>
        <source>Kein Copyright</source>
        <translation>No copyright</translation>
    </message>
    <message>
        <source>Statistik</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Anzahl der Abschnitte:</source>
        <translation>Parts:</translation>
    </message>
    <message>
        <source>Anzahl der Bücher:</source>
        <translation>Books:</translation>
    </message>
    <message>
        <source>Anzahl der Kapitel:</source>
        <translation>Chapters:</translation>
    </message>
    <message>
        <source>Anzahl der Verse:</source>
        <translation>Verses:</translation>
    </message>
    <message>
        <source>Anzahl der Wörter:</source>
        <translation>Words:</translation>
    </message>
    <message>
        <source>Speicherbedarf auf der Festplatte:</source>
        <translation>Size on disk:</translation>
    </message>
    <message>
        <source>Speicherbedarf im Hauptspeicher:</source>
        <translation>Size in memory:</translation>
    </message>
    <message>
        <source>%1 Byte</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>TMainWindow</name>
    <message>
        <source>Die Übersetzung „%1“ kann nicht angezeigt werden: Die Datei fehlt, ist beschädigt oder enthält keine Verse.</source>
        <translation>The translation “%1” cannot be shown: its file is missing, damaged or holds no verses.</translation>
    </message>
    <message>
        <source>Die Quirn</source>
        <translation>Quirn</translation>
    </message>
    <message>
        <source>&amp;Programm</source>
        <translation>&amp;Program</translation>
    </message>
    <message>
        <source>&amp;Gehe zu</source>
        <translation>&amp;Go to</translation>
    </message>
    <message>
        <source>&amp;Kopieren...</source>
        <translation>&amp;Copy...</translation>
    </message>
    <message>
        <source>&amp;Beenden</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Übersetzung</source>
        <translation>&amp;Translation</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;Hilfe</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Inhalt	F1</source>
        <translation>&amp;Contents	F1</translation>
    </message>
    <message>
        <source>&amp;Info über...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Abschnitt</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>Buch</source>
        <translation>Book</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>Die Quirn - </source>
        <translation>Quirn - </translation>
    </message>
    <message>
        <source>&amp;Textsuche...</source>
        <translation>&amp;Search...</translation>
    </message>
    <message>
        <source>&amp;Zurück</source>
        <translation>&amp;Back</translation>
    </message>
    <message>
        <source>&amp;Vor</source>
        <translation>&amp;Forward</translation>
    </message>
    <message>
        <source>&amp;Lesezeichen und Notizen...</source>
        <translation>&amp;Bookmarks and notes...</translation>
    </message>
    <message>
        <source>Text &amp;hinzufügen...</source>
        <translation>&amp;Add text...</translation>
    </message>
    <message>
        <source>Text &amp;entfernen...</source>
        <translation>&amp;Remove text...</translation>
    </message>
    <message>
        <source>&amp;Parallel</source>
        <translation>&amp;Parallel</translation>
    </message>
    <message>
        <source>&amp;Keine</source>
        <translation>&amp;None</translation>
    </message>
    <message>
        <source>Spalten: %1</source>
        <translation>Columns: %1</translation>
    </message>
    <message>
        <source>Worte Jesu rot</source>
        <translation>Words of Jesus in red</translation>
    </message>
    <message>
        <source>Absätze</source>
        <translation>Paragraphs</translation>
    </message>
</context>
<context>
    <name>TPageExtrasView</name>
    <message>
        <source>Querverweis</source>
        <translation>Cross reference</translation>
    </message>
    <message>
        <source>Fußnote</source>
        <translation>Footnote</translation>
    </message>
    <message>
        <source>Strong-Nummer</source>
        <translation>Strong&apos;s number</translation>
    </message>
    <message>
        <source>Morphologie: %1</source>
        <translation>Morphology: %1</translation>
    </message>
    <message>
        <source>Querverweis kopieren</source>
        <translation>Copy cross reference</translation>
    </message>
    <message>
        <source>Fußnote kopieren</source>
        <translation>Copy footnote</translation>
    </message>
    <message>
        <source>Alle Stellen: %1</source>
        <translation>All places: %1</translation>
    </message>
    <message>
        <source>Vers mit Anmerkungen kopieren</source>
        <translation>Copy verse with notes</translation>
    </message>
    <message>
        <source>Querverweis %1</source>
        <translation>Cross reference %1</translation>
    </message>
    <message>
        <source>Fußnote %1</source>
        <translation>Footnote %1</translation>
    </message>
    <message>
        <source>%1, %2</source>
        <comment>a marker in the parallel view: its name, its column&apos;s text</comment>
        <translation>%1, %2</translation>
    </message>
</context>
<context>
    <name>TSearchDialog</name>
    <message>
        <source>Textsuche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Wörter, &quot;Wortfolge&quot; oder Stelle (John 3,16)</source>
        <translation>Words, &quot;a phrase&quot; or a reference (John 3,16)</translation>
    </message>
    <message>
        <source>Ganze Übersetzung</source>
        <translation>Whole translation</translation>
    </message>
    <message>
        <source>Dieser Abschnitt</source>
        <translation>This part</translation>
    </message>
    <message>
        <source>Dieses Buch</source>
        <translation>This book</translation>
    </message>
    <message>
        <source>&amp;Suchen nach:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Suchen &amp;in:</source>
        <translation>Search &amp;in:</translation>
    </message>
    <message>
        <source>Fundstellen</source>
        <translation>Matches</translation>
    </message>
    <message>
        <source>&amp;Akzente beachten</source>
        <translation>Match &amp;accents</translation>
    </message>
    <message>
        <source>In den &amp;Fußnoten suchen</source>
        <translation>Search the &amp;footnotes</translation>
    </message>
    <message>
        <source>Übersetzung</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>&amp;Durchsuchen:</source>
        <translation>&amp;Look in:</translation>
    </message>
    <message>
        <source>Kommentar: %1</source>
        <translation>Commentary: %1</translation>
    </message>
    <message>
        <source>Lexikon: %1</source>
        <translation>Lexicon: %1</translation>
    </message>
    <message>
        <source>Themen: %1</source>
        <translation>Topics: %1</translation>
    </message>
</context>
<context>
    <name>TSearchModel</name>
    <message>
        <source>Keine Fundstelle</source>
        <translation>No match</translation>
    </message>
    <message>
        <source>Höchstens %1 Wörter</source>
        <translation>At most %1 words</translation>
    </message>
    <message>
        <source>„%1“: * darf nur am Ende eines Wortes stehen</source>
        <translation>“%1”: * may only end a word</translation>
    </message>
    <message>
        <source>„%1“ enthält weder Buchstaben noch Ziffern</source>
        <translation>“%1” holds no letter or digit</translation>
    </message>
    <message>
        <source>1 Fundstelle</source>
        <translation>1 match</translation>
    </message>
    <message>
        <source>%1 Fundstellen</source>
        <translation>%1 matches</translation>
    </message>
    <message>
        <source>Gehe zu %1</source>
        <translation>Go to %1</translation>
    </message>
</context>
<context>
    <name>TStudyPane</name>
    <message>
        <source>Studium</source>
        <translation>Study</translation>
    </message>
    <message>
        <source>&amp;Kommentar</source>
        <translation>&amp;Commentary</translation>
    </message>
    <message>
        <source>Kommentar</source>
        <translation>Commentary</translation>
    </message>
    <message>
        <source>Kommentar zum Vers</source>
        <translation>Commentary on the verse</translation>
    </message>
    <message>
        <source>&amp;Lexikon</source>
        <translation>&amp;Lexicon</translation>
    </message>
    <message>
        <source>Lexikon</source>
        <translation>Lexicon</translation>
    </message>
    <message>
        <source>Nachschlagen</source>
        <translation>Look up</translation>
    </message>
    <message>
        <source>Strong-Nummer, Wort oder Thema</source>
        <translation>Strong&apos;s number, word or topic</translation>
    </message>
    <message>
        <source>Lexikoneintrag</source>
        <translation>Lexicon entry</translation>
    </message>
    <message>
        <source>Kein Kommentar installiert.</source>
        <translation>No commentary installed.</translation>
    </message>
    <message>
        <source>Zu diesem Vers hat der Kommentar keinen Eintrag.</source>
        <translation>The commentary has no entry for this verse.</translation>
    </message>
    <message>
        <source>Kein Eintrag „%1“.</source>
        <translation>No entry “%1”.</translation>
    </message>
    <message>
        <source>&amp;Studium</source>
        <translation>S&amp;tudy</translation>
    </message>
</context>
<context>
    <name>TStudySearchModel</name>
    <message>
        <source>Der Studientext kann nicht gelesen werden: %1</source>
        <translation>The study text cannot be read: %1</translation>
    </message>
</context>
<context>
    <name>TTemplateDialog</name>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Abbruch</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Hilfe</source>
        <translation>Help</translation>
    </message>
</context>
<context>
    <name>TTextShelf</name>
    <message>
        <source>Text hinzufügen</source>
        <translation>Add text</translation>
    </message>
    <message>
        <source>Alle Dateien (*)</source>
        <translation>All files (*)</translation>
    </message>
    <message>
        <source>Der Text konnte nicht hinzugefügt werden:</source>
        <translation>The text could not be added:</translation>
    </message>
    <message>
        <source>Der Text konnte nicht hinzugefügt werden: Die Übersetzung „%1“ ist schon vorhanden.</source>
        <translation>The text could not be added: the translation “%1” is there already.</translation>
    </message>
    <message>
        <source>Es gibt keine selbst hinzugefügten Übersetzungen. Nur sie können entfernt werden.</source>
        <translation>There are no translations you have added yourself. Only those can be removed.</translation>
    </message>
    <message>
        <source>Text entfernen</source>
        <translation>Remove text</translation>
    </message>
    <message>
        <source>Welche Übersetzung soll entfernt werden?</source>
        <translation>Which translation shall be removed?</translation>
    </message>
    <message>
        <source>Die einzige Übersetzung kann nicht entfernt werden.</source>
        <translation>The only translation cannot be removed.</translation>
    </message>
    <message>
        <source>Soll die Übersetzung „%1“ entfernt werden? Die Datei %2 wird gelöscht.</source>
        <translation>Remove the translation “%1”? The file %2 will be deleted.</translation>
    </message>
    <message>
        <source>Die Datei „%1“ konnte nicht gelöscht werden: %2</source>
        <translation>The file “%1” could not be deleted: %2</translation>
    </message>
    <message>
        <source>Die Übersetzung „%1“ ist schon vorhanden (%2). Soll sie durch den neuen Text ersetzt werden?</source>
        <translation>The translation “%1” is there already (%2). Replace it with the new text?</translation>
    </message>
    <message>
        <source>Name der Übersetzung:</source>
        <translation>Name of the translation:</translation>
    </message>
    <message>
        <source>Der Studientext %1 ist schon vorhanden. Soll er ersetzt werden?</source>
        <translation>The study text %1 exists already. Replace it?</translation>
    </message>
    <message>
        <source>Der Studientext konnte nicht hinzugefügt werden:</source>
        <translation>The study text could not be added:</translation>
    </message>
    <message>
        <source>Texte (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis *.usfx *.conf)</source>
        <translation>Texts (*.tsv *.tsv.gz *.gz *.txt *.usfm *.sfm *.zip *.xml *.osis *.usfx *.conf)</translation>
    </message>
</context>
<context>
    <name>TVerseScrollBar</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Hierher</source>
        <translation>Scroll here</translation>
    </message>
    <message>
        <source>Anfang</source>
        <translation>Top</translation>
    </message>
    <message>
        <source>Ende</source>
        <translation>Bottom</translation>
    </message>
    <message>
        <source>Seite auf</source>
        <translation>Page up</translation>
    </message>
    <message>
        <source>Seite ab</source>
        <translation>Page down</translation>
    </message>
    <message>
        <source>Zeile auf</source>
        <translation>Line up</translation>
    </message>
    <message>
        <source>Zeile ab</source>
        <translation>Line down</translation>
    </message>
</context>
</TS>
