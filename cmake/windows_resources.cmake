# quorvane_add_windows_resources(TARGET): gives a Windows program the
# resources Windows reads from its file: the manifest (per-monitor DPI
# awareness, the themed common controls, the supported Windows versions,
# UTF-8 as the ANSI code page), the saver's name as string 1, the version
# from the project's version and the icon, which make_icon.py draws from
# the built-in banner. The resource script also brings wxWidgets' own
# resources, so the target must use wxWidgets' include folders.
set(QUORVANE_RESOURCE_SOURCES ${CMAKE_CURRENT_LIST_DIR}/../src/main/windows)
set(QUORVANE_BANNER_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../src/block_letters/default_banner.cpp)

function(quorvane_add_windows_resources target)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  set(QUORVANE_ICON ${dir}/quorvane.ico)
  set(QUORVANE_MANIFEST ${dir}/quorvane.manifest)
  set(QUORVANE_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
  string(TIMESTAMP QUORVANE_COPYRIGHT_YEAR "%Y" UTC)
  configure_file(${QUORVANE_RESOURCE_SOURCES}/quorvane.manifest ${QUORVANE_MANIFEST} @ONLY)
  configure_file(${QUORVANE_RESOURCE_SOURCES}/quorvane.rc.in ${dir}/quorvane.rc @ONLY)
  add_custom_command(OUTPUT ${QUORVANE_ICON}
    COMMAND Python3::Interpreter ${QUORVANE_RESOURCE_SOURCES}/make_icon.py ${QUORVANE_BANNER_SOURCE} ${QUORVANE_ICON}
    DEPENDS ${QUORVANE_RESOURCE_SOURCES}/make_icon.py ${QUORVANE_BANNER_SOURCE}
    COMMENT "Drawing the program's icon"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/quorvane.rc)
  # The program's own sources see only the modules they link; the resource
  # script alone needs wxWidgets' folders, which the dialog passes on.
  target_include_directories(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:RC>:$<TARGET_PROPERTY:quorvane_dialog,INTERFACE_INCLUDE_DIRECTORIES>>)
  set_source_files_properties(${dir}/quorvane.rc TARGET_DIRECTORY ${target}
    PROPERTIES OBJECT_DEPENDS "${QUORVANE_ICON};${QUORVANE_MANIFEST}")
endfunction()
