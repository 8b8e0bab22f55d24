; The Windows installer: the reader, qrn, the library qrn32.dll and the texts in one directory,
; Start-menu entries and an uninstaller that removes what it installed and nothing of the
; user's own (texts and settings in %APPDATA%\quirn stay).
;   makensis -DARCH=x86_64|i686 -DVERSION=1.0.0 -DFILES=<prefix> -DOUTFILE=<setup.exe>
; where <prefix>.install.nsh and <prefix>.uninstall.nsh name the files (win/CMakeLists.txt).
Unicode true
SetCompressor /SOLID zlib
RequestExecutionLevel admin

Name "Die Quirn ${VERSION}"
OutFile "${OUTFILE}"
!if ${ARCH} == x86_64
InstallDir "$PROGRAMFILES64\Quirn"
!else
InstallDir "$PROGRAMFILES\Quirn"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quirn"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Die Quirn"
    !if ${ARCH} == x86_64
    SetRegView 64
    !endif
    SetOutPath "$INSTDIR"
    !include "${FILES}.install.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"
    SetShellVarContext all
    CreateDirectory "$SMPROGRAMS\Die Quirn"
    CreateShortcut "$SMPROGRAMS\Die Quirn\Die Quirn.lnk" "$INSTDIR\quirn32.exe"
    CreateShortcut "$SMPROGRAMS\Die Quirn\Die Quirn entfernen.lnk" "$INSTDIR\uninstall.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Die Quirn"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quirn32.exe"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
SectionEnd

Section "Uninstall"
    !if ${ARCH} == x86_64
    SetRegView 64
    !endif
    ; Exactly the files installed: a text the administrator added beside them stays, and so
    ; does the directory then.
    !include "${FILES}.uninstall.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    SetShellVarContext all
    Delete "$SMPROGRAMS\Die Quirn\Die Quirn.lnk"
    Delete "$SMPROGRAMS\Die Quirn\Die Quirn entfernen.lnk"
    RMDir "$SMPROGRAMS\Die Quirn"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
