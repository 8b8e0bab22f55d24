// The numbers of the reader's resources and of the controls its windows and dialogs hold, shared
// by the resource script and the code.
#ifndef QRN_WIN_RESOURCE_H
#define QRN_WIN_RESOURCE_H

#define IDR_MAIN 1  // the menu and the icon

#define IDD_GOTO 1001
#define IDD_COPY 1002
#define IDD_ABOUT 1003
#define IDD_INFO 1004

// The English ones (win/language.h: kEnglishResources further on).
#define IDR_MAIN_EN 101
#define IDD_GOTO_EN 1101
#define IDD_COPY_EN 1102
#define IDD_ABOUT_EN 1103
#define IDD_INFO_EN 1104

#define IDM_COPY 101
#define IDM_GOTO 102
#define IDM_INFO 103
#define IDM_DUMMY 104
#define IDM_ABOUT 105
#define IDM_CONTENTS 106
#define IDM_BACK 108  // along the shown text's history of jumps
#define IDM_FORWARD 109
#define IDM_EXIT 2001
#define IDM_FIRST_TEXT 120
#define IDM_LAST_TEXT 1000

#define IDC_BOOKLIST 3001
#define IDC_TEXTEDIT 3002
#define IDC_PARTCOMBO 3004

#define IDC_HELP_BUTTON 9
#define IDC_GOTO_PART 201
#define IDC_GOTO_BOOK 202
#define IDC_GOTO_CHAPTER 203
#define IDC_GOTO_VERSE 204
#define IDC_GOTO_PREVIEW 205
#define IDC_COPY_FROM 201
#define IDC_COPY_FROM_FIND 202
#define IDC_COPY_TO 203
#define IDC_COPY_TO_FIND 204
#define IDC_ABOUT_RIGHTS 201
#define IDC_INFO_NAME 201
#define IDC_INFO_COPYRIGHT 202
#define IDC_INFO_PARTS 203
#define IDC_INFO_BOOKS 204
#define IDC_INFO_CHAPTERS 205
#define IDC_INFO_VERSES 206
#define IDC_INFO_WORDS 207
#define IDC_INFO_FILE_SIZE 208
#define IDC_INFO_MEM_SIZE 209

// The user's marks and texts (win/userdata.h): the items of the menus and of
// the verse menu, the dialogs (English ones kEnglishResources further on) and their controls.
#define IDM_MARKS 2200
#define IDM_ADD_TEXT 2201
#define IDM_REMOVE_TEXT 2202
#define IDM_VERSE_BOOKMARK 2210
#define IDM_VERSE_NOTE 2211
#define IDM_VERSE_COPY 2212
#define IDM_VERSE_LABELS 2213
#define IDM_PANE_COPY 2214  // the pane's own Copy and Select All, after the verse's items
#define IDM_PANE_SELECT_ALL 2215
#define IDM_VERSE_COLOUR 2220  // + the colour: 2220 "Keine" to 2226 "Violett"
#define IDD_MARKS 1020
#define IDD_NOTE 1021
#define IDD_TEXT_NAME 1022
#define IDD_REMOVE_TEXT 1023
#define IDD_LABELS 1024
#define IDD_MARKS_EN 1120
#define IDD_NOTE_EN 1121
#define IDD_TEXT_NAME_EN 1122
#define IDD_REMOVE_TEXT_EN 1123
#define IDD_LABELS_EN 1124
#define IDC_MARKS_LABEL 2230
#define IDC_MARKS_SEARCH 2231
#define IDC_MARKS_LIST 2232
#define IDC_MARKS_DELETE 2233
#define IDC_MARKS_UNDO 2234
#define IDC_MARKS_EXPORT 2235
#define IDC_MARKS_IMPORT 2236
#define IDC_NOTE_HEADING 2240
#define IDC_NOTE_TEXT 2241
#define IDC_TEXT_NAME 2242
#define IDC_REMOVE_LIST 2243
#define IDC_LABELS_HEADING 2244
#define IDC_LABELS_LIST 2245
#define IDC_LABELS_NEW 2246
#define IDC_LABELS_ADD 2247
#define IDC_NAME_PROMPT 2248
#define IDC_MARKS_RENAME 2237
#define IDC_MARKS_DELETE_LABEL 2238
// The search dialog, the parallel view and the keys of the main window.
#define IDR_KEYS 1  // the accelerators
#define IDD_SEARCH 1010
#define IDD_SEARCH_EN 1110
#define IDM_SEARCH 2101
#define IDM_PARALLEL_NONE 2110   // "Keine", then one item per text but the shown one
#define IDM_PARALLEL_FIRST 2120  // IDM_PARALLEL_FIRST + i: text i beside the shown one
#define IDM_PARALLEL_LAST 2199
#define IDC_COLUMNS 3101  // the parallel view's pane, in the text pane's place
#define IDC_SEARCH_INPUT 201
#define IDC_SEARCH_SCOPE 202
#define IDC_SEARCH_EXACT 203
#define IDC_SEARCH_IN_NOTES 204
#define IDC_SEARCH_COUNT 205
#define IDC_SEARCH_RESULTS 206

#endif
