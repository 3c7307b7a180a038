# The Windows console programs of one word size (the toolchain's), linked
# statically, so that they need nothing but Windows' own libraries.
#
# Stack: each ply of search takes a few kilobytes of frames and a search may
# reach the last record of the ply stack; the main thread's default of 1 MB
# does not hold that.
set(QUENDREL_STACK_BYTES 16777216 CACHE STRING "Stack reserve of the Windows programs")
# The runtime's static libraries bring debugging sections: stripped (-s).
set(WINDOWS_LINK -static -s -Wl,--stack,${QUENDREL_STACK_BYTES})

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(bits 64)
  quendrel_core(core64 0 "-mpopcnt;-msse4.2")
else()
  set(bits 32)
  quendrel_core(core32 1 "${I386_MACHINE}")
  # A large Hash may then take up to 4 GB of address space on 64-bit Windows.
  list(APPEND WINDOWS_LINK -Wl,--large-address-aware)
endif()

add_executable(quendrel${bits} uci/main.cpp)
target_link_libraries(quendrel${bits} PRIVATE core${bits} ${WINDOWS_LINK})
add_executable(quendrel${bits}-tool ${TOOL_SOURCES})
target_link_libraries(quendrel${bits}-tool PRIVATE core${bits} ${WINDOWS_LINK})

# The launcher of the tests, 32-bit so that wine runs it directly; it starts
# engines of either word size.
if(bits EQUAL 32)
  add_executable(launcher tests/windows/launcher.cpp)
  target_compile_options(launcher PRIVATE ${WARNINGS})
  target_link_libraries(launcher PRIVATE -static)
endif()
