; Splicora's installer for Windows (64-bit), made by scripts/package-windows
; from the same staged folder as the portable ZIP:
;
;   makensis -INPUTCHARSET UTF8 -DVERSION=1.8 -DVERSION4=1.8.0.0 -DSTAGE=<folder>
;            -DUNINSTALL_FILES=<uninstall-files.nsh> -DOUTFILE=<setup.exe>
;            -DSIGN=<signing command> [-DUNINSTALLER_COPY=<file>] installer.nsi
;
; Per user, without administrator rights: the program goes to
; %LOCALAPPDATA%\Programs\Splicora, a shortcut "Splicora" to the user's Start
; menu (and, when chosen, to the desktop) and an entry to the user's list of
; installed programs. The shortcuts start the program in its data folder,
; %LOCALAPPDATA%\Splicora, which the uninstaller leaves alone.
;
;   setup.exe /S            silent install, no desktop shortcut
;   setup.exe /S /DESKTOP   silent install with the desktop shortcut
;   uninstall.exe /S        silent uninstall
;
; Installing again over an installed copy (an update) replaces its files in
; the same folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!ifndef VERSION | VERSION4 | STAGE | UNINSTALL_FILES | OUTFILE | SIGN
  !error "VERSION, VERSION4, STAGE, UNINSTALL_FILES, OUTFILE and SIGN must be defined (see scripts/package-windows)"
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Splicora"

Name "Splicora"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Splicora"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Splicora ${VERSION}"

; Both the installer and the uninstaller carry the programs' signature.
!finalize '"${SIGN}" "%1"' = 0
!ifdef UNINSTALLER_COPY
  !uninstfinalize '"${SIGN}" "%1" && cp "%1" "${UNINSTALLER_COPY}"' = 0
!else
  !uninstfinalize '"${SIGN}" "%1"' = 0
!endif

VIProductVersion "${VERSION4}"
VIFileVersion "${VERSION4}"
VIAddVersionKey /LANG=0 "ProductName" "Splicora"
VIAddVersionKey /LANG=0 "CompanyName" "Splicora"
VIAddVersionKey /LANG=0 "FileDescription" "Splicora ${VERSION} Setup"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Splicora"

!include "MUI2.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "Sections.nsh"

; ---- pages ----
!define MUI_ICON "${STAGE}\splicora.ico"
!define MUI_UNICON "${STAGE}\splicora.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_LANGDLL_REGISTRY_ROOT HKCU
!define MUI_LANGDLL_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MUI_LANGDLL_REGISTRY_VALUENAME "Installer Language"
!define MUI_LANGDLL_WINDOWTITLE "Splicora"
!define MUI_LANGDLL_INFO "Chọn ngôn ngữ / Choose a language:"

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_FUNCTION StartSplicora
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "$(KEEPS_DATA)"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; Vietnamese first: the installer's language unless English is chosen.
!insertmacro MUI_LANGUAGE "Vietnamese"
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_RESERVEFILE_LANGDLL

LangString SECTION_PROGRAM ${LANG_VIETNAMESE} "Splicora (bắt buộc)"
LangString SECTION_PROGRAM ${LANG_ENGLISH} "Splicora (required)"
LangString SECTION_DESKTOP ${LANG_VIETNAMESE} "Lối tắt trên màn hình nền"
LangString SECTION_DESKTOP ${LANG_ENGLISH} "Desktop shortcut"
LangString KEEPS_DATA ${LANG_VIETNAMESE} "Splicora sẽ được gỡ khỏi máy. Thư mục dữ liệu $LOCALAPPDATA\Splicora (cài đặt, thư viện mẫu, công thức, bản lưu để hoàn tác) được giữ nguyên."
LangString KEEPS_DATA ${LANG_ENGLISH} "Splicora will be removed. Its data folder $LOCALAPPDATA\Splicora (settings, template library, recipes, backups for undo) is kept."

; ---- installing ----
Section "$(SECTION_PROGRAM)" SEC_PROGRAM
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; The shortcuts start the program in its data folder: the window keeps its
  ; settings and backups in its working folder.
  CreateDirectory "$LOCALAPPDATA\Splicora"
  SetOutPath "$LOCALAPPDATA\Splicora"
  CreateShortCut "$SMPROGRAMS\Splicora.lnk" "$INSTDIR\splicora.exe" "" "$INSTDIR\splicora.ico" 0
SectionEnd

Section /o "$(SECTION_DESKTOP)" SEC_DESKTOP
  SetOutPath "$LOCALAPPDATA\Splicora"
  CreateShortCut "$DESKTOP\Splicora.lnk" "$INSTDIR\splicora.exe" "" "$INSTDIR\splicora.ico" 0
SectionEnd

Section "-uninstall entry"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Splicora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Splicora"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\splicora.ico"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The language chosen (the uninstaller and the next update use it), also
  ; after a silent install, which shows no page that would keep it.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Installer Language" $LANGUAGE
  ${GetSize} "$INSTDIR" "/S=0K /G=1" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function .onInit
  SetShellVarContext current
  StrCpy $LANGUAGE ${LANG_VIETNAMESE}
  !insertmacro MUI_LANGDLL_DISPLAY
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/DESKTOP" $1
  ${IfNot} ${Errors}
    !insertmacro SelectSection ${SEC_DESKTOP}
  ${EndIf}
FunctionEnd

Function StartSplicora
  SetOutPath "$LOCALAPPDATA\Splicora"
  Exec '"$INSTDIR\splicora.exe"'
FunctionEnd

; ---- uninstalling ----
Function un.onInit
  SetShellVarContext current
  !insertmacro MUI_UNGETLANGUAGE
FunctionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\Splicora.lnk"
  Delete "$DESKTOP\Splicora.lnk"
  ; Only what the installer put there: files that the window wrote beside
  ; itself when started from the folder (settings, backups) stay, and so
  ; does the folder then.
  !include "${UNINSTALL_FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
