# Runs the picture program over a copy of the sample projects in each
# language with --texts and reads what it wrote: every text of every tab,
# box, tool tip, placeholder, list entry and menu entry.
#   English:    no Vietnamese letter, once the projects' names and the
#               templates' names learned from them are taken out, but in the
#               language menu's own entries and the restart question, which
#               read the same in both languages;
#   Vietnamese: none of the English words that only the English window uses.
#
#   cmake -DTOOL=... -DSAMPLES=... -DWORK=... -P screenshot_texts.cmake

cmake_minimum_required(VERSION 3.19)

foreach(var TOOL SAMPLES WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "screenshot_texts: -D${var}= missing")
  endif()
endforeach()

# Texts that read the same in both languages.
set(bilingual "Ngôn ngữ / Language" "Tiếng Việt" "Khởi động lại ngay / Restart now" "Để sau / Later"
    "Ngôn ngữ mới có hiệu lực sau khi khởi động lại. Khởi động lại Splicora ngay?")

# Words of the English window that the Vietnamese one never shows.
set(english_only "ANIMATION LIBRARY" "APPLY BACK TO BACK" "APPLY AT INTERVALS" "Trim video" "Speed up video"
    "Select all" "Dry run" "Project name" "Status" "Search" "overlay" "Are you sure" "Settings saved"
    "How to use" "Confirm")

set(vietnamese_letters
    à á ả ã ạ ă ằ ắ ẳ ẵ ặ â ầ ấ ẩ ẫ ậ è é ẻ ẽ ẹ ê ề ế ể ễ ệ ì í ỉ ĩ ị ò ó ỏ õ ọ ô ồ ố ổ ỗ ộ ơ ờ ớ ở ỡ ợ
    ù ú ủ ũ ụ ư ừ ứ ử ữ ự ỳ ý ỷ ỹ ỵ đ
    À Á Ả Ã Ạ Ă Ằ Ắ Ẳ Ẵ Ặ Â Ầ Ấ Ẩ Ẫ Ậ È É Ẻ Ẽ Ẹ Ê Ề Ế Ể Ễ Ệ Ì Í Ỉ Ĩ Ị Ò Ó Ỏ Õ Ọ Ô Ồ Ố Ổ Ỗ Ộ Ơ Ờ Ớ Ở Ỡ Ợ
    Ù Ú Ủ Ũ Ụ Ư Ừ Ứ Ử Ữ Ự Ỳ Ý Ỷ Ỹ Ỵ Đ)
list(JOIN vietnamese_letters "|" vietnamese_regex)

function(run_tool lang texts_file)
  set(projects ${WORK}/${lang}/projects)
  file(REMOVE_RECURSE ${WORK}/${lang})
  file(MAKE_DIRECTORY ${projects})
  file(GLOB samples LIST_DIRECTORIES true ${SAMPLES}/*)
  foreach(sample ${samples})
    file(COPY ${sample} DESTINATION ${projects})
  endforeach()
  execute_process(COMMAND ${TOOL} --lang ${lang} --texts ${texts_file} ${WORK}/${lang}/pictures ${projects}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "splicora_screenshots --lang ${lang} exited ${status}\n${output}\n${errors}")
  endif()
  if(NOT EXISTS ${texts_file})
    message(FATAL_ERROR "splicora_screenshots --lang ${lang} wrote no ${texts_file}")
  endif()
endfunction()

# The names of the projects the run listed, the one it made included.
function(project_names out)
  file(GLOB metas ${WORK}/en/projects/*/draft_meta_info.json)
  set(names)
  foreach(meta ${metas})
    file(READ ${meta} json)
    string(JSON name ERROR_VARIABLE no_name GET "${json}" draft_name)
    if(NOT no_name)
      list(APPEND names "${name}")
    endif()
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# English.
run_tool(en ${WORK}/texts-en.txt)
project_names(names)
list(LENGTH names name_count)
if(name_count LESS 4)
  message(FATAL_ERROR "the run listed only ${name_count} projects: ${names}")
endif()
file(STRINGS ${WORK}/texts-en.txt lines ENCODING UTF-8)
list(LENGTH lines line_count)
if(line_count LESS 150)
  message(FATAL_ERROR "the English run wrote only ${line_count} texts")
endif()
set(found "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^[a-z]+\t" "" text "${line}")
  if(text IN_LIST bilingual)
    continue()
  endif()
  foreach(name IN LISTS names)
    string(REPLACE "${name}" "" text "${text}")
  endforeach()
  # The templates' names, learned from the projects, as a recipe's steps
  # give them.
  string(REGEX REPLACE "--name (\"[^\"]*\"|[^ ]+)" "" text "${text}")
  string(REGEX MATCH "${vietnamese_regex}" letter "${text}")
  if(letter)
    string(APPEND found "  ${line}\n")
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "Vietnamese in the English window:\n${found}")
endif()
# What the checks rely on is there.
foreach(expected "tab\tAnimation" "label\tANIMATION LIBRARY" "button\tAPPLY BACK TO BACK" "menu\tEnglish"
                 "label\tSettings saved!")
  if(NOT "${expected}" IN_LIST lines)
    message(FATAL_ERROR "the English texts lack '${expected}'")
  endif()
endforeach()

# Vietnamese.
run_tool(vi ${WORK}/texts-vi.txt)
file(STRINGS ${WORK}/texts-vi.txt lines ENCODING UTF-8)
set(found "")
foreach(line IN LISTS lines)
  foreach(word IN LISTS english_only)
    string(FIND "${line}" "${word}" at)
    if(NOT at EQUAL -1)
      string(APPEND found "  ${line} ('${word}')\n")
    endif()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "English words in the Vietnamese window:\n${found}")
endif()
foreach(expected "label\tKHO ANIMATION" "button\tÁP DỤNG LIỀN MẠCH" "label\tĐã lưu cấu hình!")
  if(NOT "${expected}" IN_LIST lines)
    message(FATAL_ERROR "the Vietnamese texts lack '${expected}'")
  endif()
endforeach()
message(STATUS "English: ${line_count} texts, none Vietnamese; Vietnamese: none of the English words")
