# Real-mode DOS programs, built with the stock g++: small-model .EXE files
# (a code segment that begins with the PSP, and a data segment with SS = DS)
# or tiny-model .COM files (one segment).
#
# Every source is compiled once for DOS, whichever programs use it: each
# host library of system code has a DOS twin, dos_<library>, an object
# library of the same sources with the real-mode flags (made by
# add_system_library), and so have the platform (dos_platform) and the
# residency services (dos_resident).
#
# add_dos_exe(NAME <name> [LIBS <host libraries>] [OBJECTS <DOS object libraries>]
#             [SOURCES <the program's own sources>] [LINKER_SCRIPT <file>]
#             [HEAP_SIZE <bytes>] [STACK_SIZE <bytes>])
# links the DOS twins of LIBS and of every library they link (the host
# libraries' own LINKS), the OBJECTS, dos_platform, the program's own
# sources and our start-up code, built for the program with its name and
# KELVOR_VERSION (the identification TYPE shows, the processor-check
# text), with our linker script (platform/dos/exe.ld, which writes the MZ
# header too) into <NAME>.EXE in ${DOS_OUTPUT_DIR}, and prints its size,
# the size of its code and data segments and the bytes left in each
# (cmake/dos_layout.sh). The link fails when a segment does not fit its
# 64 KB. HEAP_SIZE and STACK_SIZE size those regions of the data segment
# (default: an 8 KB stack at the top and all the rest heap).
# add_dos_com(...) takes the same arguments and makes <NAME>.COM, one
# 64 KB segment (platform/dos/com.ld): for the test programs and stand-ins
# that must be .COM files.
# Unreferenced functions and data are left out (--gc-sections): every
# program gets all platform objects and keeps only what it uses.
#
# dos_size_constant(<variable> <header> <name>) reads `<name> = <number>`
# from a header, so that a size the code uses and the size the program is
# linked with are written once.

set(DOS_OUTPUT_DIR ${CMAKE_BINARY_DIR}/dos CACHE INTERNAL "")
# -mregparm=3 -mrtd: the first three arguments in EAX, EDX and ECX, and a
# function takes the rest off the stack itself: every call is the shorter
# for it (about 1.3 KB of KELVOR's code). The assembly's calls into g++ code
# (one argument) load EAX; intcall, assembly that reads its arguments from
# the stack, is declared regparm(0) and cdecl (biosregs.h).
# -fomit-frame-pointer: locals addressed through ESP, and EBP one more
# register; this compiler keeps a frame pointer otherwise, and its set-up
# and the spills it causes cost about 1.8 KB of KELVOR's code.
set(DOS_CXX_FLAGS
  -m16 -march=i386 -Os -ffreestanding -fno-exceptions -fno-rtti -fno-pic -fno-pie
  -fno-asynchronous-unwind-tables -fno-threadsafe-statics -fno-stack-protector
  -fcf-protection=none -mgeneral-regs-only -mpreferred-stack-boundary=2 -mregparm=3 -mrtd -fomit-frame-pointer
  -malign-data=abi -fno-builtin -nostdlib -fno-jump-tables -ffunction-sections -fdata-sections -std=c++17 -Wall
  CACHE INTERNAL "")
set(DOS_ASM_FLAGS -m16 -march=i386 CACHE INTERNAL "")

if(KELVOR_DOS)
  # The binutils that came with the compiler (CMake finds them with it).
  foreach(tool CMAKE_LINKER CMAKE_OBJCOPY CMAKE_NM CMAKE_OBJDUMP)
    if(NOT ${tool} OR NOT EXISTS "${${tool}}")
      message(FATAL_ERROR "the DOS build needs ${tool} (binutils); CMake found '${${tool}}'")
    endif()
  endforeach()
endif()

# An object library compiled with the real-mode flags: the host's compile
# options (warnings, sanitizers) are replaced, not added to. CMAKE_CXX_FLAGS
# and the build type's flags still come first on the command line, and the
# real-mode flags after them win (the .COM files are the same in a Debug,
# RelWithDebInfo or default build).
function(add_dos_objects target)
  if(NOT KELVOR_DOS)
    return()
  endif()
  add_library(${target} OBJECT ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_property(TARGET ${target} PROPERTY COMPILE_OPTIONS
    "$<$<COMPILE_LANGUAGE:CXX>:${DOS_CXX_FLAGS}>"
    "$<$<COMPILE_LANGUAGE:ASM>:${DOS_ASM_FLAGS}>")
endfunction()

function(dos_size_constant variable header name)
  file(STRINGS ${header} lines REGEX "^[ \t]*${name}[ \t]*=[ \t]*[0-9]+")
  if(NOT lines MATCHES "${name}[ \t]*=[ \t]*([0-9]+)")
    message(FATAL_ERROR "${header} does not give ${name} = <number>")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
endfunction()

# The DOS twins of libs and of all that they link, host library by host
# library: a library without a twin (the simulated PC, GoogleTest) ends
# the search there.
function(dos_twins_of variable)
  set(twins "")
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending lib)
    if(NOT TARGET ${lib} OR NOT TARGET dos_${lib} OR dos_${lib} IN_LIST twins)
      continue()
    endif()
    list(APPEND twins dos_${lib})
    get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
    if(links)
      list(APPEND pending ${links})
    endif()
  endwhile()
  set(${variable} ${twins} PARENT_SCOPE)
endfunction()

function(add_dos_com)
  add_dos_program(${ARGN})
endfunction()

function(add_dos_exe)
  add_dos_program(EXE ${ARGN})
endfunction()

function(add_dos_program)
  if(NOT KELVOR_DOS)
    return()
  endif()
  cmake_parse_arguments(D "EXE" "NAME;LINKER_SCRIPT;HEAP_SIZE;STACK_SIZE" "LIBS;OBJECTS;SOURCES" ${ARGN})
  string(TOUPPER ${D_NAME} upper)
  if(D_EXE)
    set(extension EXE)
    set(format_options --no-check-sections)
    set(format_definitions PROGRAM_EXE=1)
    set(default_script ${PROJECT_SOURCE_DIR}/platform/dos/exe.ld)
  else()
    set(extension COM)
    set(format_options "")
    set(format_definitions "")
    set(default_script ${PROJECT_SOURCE_DIR}/platform/dos/com.ld)
  endif()
  if(NOT D_LINKER_SCRIPT)
    set(D_LINKER_SCRIPT ${default_script})
  endif()

  set(size_options "")
  if(NOT "${D_HEAP_SIZE}" STREQUAL "")
    list(APPEND size_options --defsym=__heap_size=${D_HEAP_SIZE})
  endif()
  if(NOT "${D_STACK_SIZE}" STREQUAL "")
    list(APPEND size_options --defsym=__stack_size=${D_STACK_SIZE})
  endif()

  # The program's own objects, and its start-up code with the texts named
  # after it: the identification TYPE shows and the refusal before a 386.
  set(object_libraries "")
  if(D_SOURCES)
    add_dos_objects(dos_${D_NAME}_own ${D_SOURCES})
    list(APPEND object_libraries dos_${D_NAME}_own)
  endif()
  add_dos_objects(dos_${D_NAME}_start ${PROJECT_SOURCE_DIR}/platform/dos/crt0.S
                  ${PROJECT_SOURCE_DIR}/platform/dos/cpu_refusal.S)
  target_compile_definitions(dos_${D_NAME}_start PRIVATE PROGRAM_NAME=${upper} PROGRAM_VERSION=${KELVOR_VERSION}
    ${format_definitions})
  dos_twins_of(twins ${D_LIBS})
  list(APPEND object_libraries dos_${D_NAME}_start dos_platform ${D_OBJECTS} ${twins})
  list(REMOVE_DUPLICATES object_libraries)
  set(objects "")
  foreach(lib ${object_libraries})
    list(APPEND objects "$<TARGET_OBJECTS:${lib}>")
  endforeach()

  # A program built under the other extension by an earlier build (the
  # .COM of a program now built as an .EXE) goes, so that nothing runs it
  # by mistake: the command interpreter runs a .COM before an .EXE.
  if(D_EXE)
    set(stale_program ${DOS_OUTPUT_DIR}/${upper}.COM)
  else()
    set(stale_program ${DOS_OUTPUT_DIR}/${upper}.EXE)
  endif()
  set(obj_dir ${CMAKE_BINARY_DIR}/dos_obj/${D_NAME})
  set(program ${DOS_OUTPUT_DIR}/${upper}.${extension})
  set(elf ${obj_dir}/${D_NAME}.elf)
  add_custom_command(OUTPUT ${program}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DOS_OUTPUT_DIR} ${obj_dir}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${program} ${stale_program}
    COMMAND ${CMAKE_LINKER} -m elf_i386 --build-id=none -nostdlib --gc-sections -z noexecstack --no-warn-rwx-segments ${format_options} ${size_options} -T ${D_LINKER_SCRIPT} -o ${elf} ${objects}
    COMMAND ${CMAKE_OBJCOPY} -O binary ${elf} ${program}.new
    COMMAND ${CMAKE_COMMAND} -E env NM=${CMAKE_NM} ${PROJECT_SOURCE_DIR}/cmake/dos_layout.sh ${elf} ${program}.new
    COMMAND ${CMAKE_COMMAND} -E rename ${program}.new ${program}
    DEPENDS ${object_libraries} ${objects} ${D_LINKER_SCRIPT} ${PROJECT_SOURCE_DIR}/cmake/dos_layout.sh
      ${PROJECT_SOURCE_DIR}/platform/dos/com.ld ${PROJECT_SOURCE_DIR}/platform/dos/exe.ld
    COMMENT "Linking ${upper}.${extension}"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  add_custom_target(dos_${D_NAME} ALL DEPENDS ${program})
  # Where the program and its linked image are, for what measures them
  # (tools/figures/CMakeLists.txt lists them for the figures and their check).
  set_target_properties(dos_${D_NAME} PROPERTIES DOS_PROGRAM ${program} DOS_ELF ${elf})
endfunction()

# DOSBox sessions of these programs (the rig lives in tools/dosbox).
include(${CMAKE_CURRENT_LIST_DIR}/../tools/dosbox/dosbox_session.cmake)
