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

// The study pane (win/studypane.h) and its menu item.
#define IDM_STUDY 2300
#define IDC_STUDY_COMMENTARY_LABEL 3300
#define IDC_STUDY_COMMENTARY 3301
#define IDC_STUDY_LEXICON_LABEL 3302
#define IDC_STUDY_KEY 3303
#define IDC_STUDY_LEXICON 3304

#endif
