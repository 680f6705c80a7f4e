# moc reads every header that a file it runs on includes, through all the include folders
# that the target's compiler sees, the compiler's own among them: for a screen or a test some
# 800 headers, 1.5 to 2.5 s of CPU for each of the 200-odd files it runs on, a sixth of the
# whole build. What moc takes from included headers is Qt's (which classes are objects, which
# headers its output must include); the standard library and the system's headers add
# nothing to its output but reading time. So moc runs without the compiler's own include
# folders (a wrapper drops them from its command line): the same output in a third of the time.
#
# mondrel_moc_without_system_includes(<dir>) applies it to every AUTOMOC target defined in
# <dir> and below; call it once, after all targets are defined.
if(CMAKE_HOST_UNIX AND TARGET Qt6::moc AND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
  get_target_property(MONDREL_REAL_MOC Qt6::moc IMPORTED_LOCATION)
  if(NOT MONDREL_REAL_MOC)
    get_target_property(MONDREL_REAL_MOC Qt6::moc LOCATION)
  endif()
  set(MONDREL_MOC_DROPPED)
  foreach(d ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    list(APPEND MONDREL_MOC_DROPPED "-I'${d}'")
  endforeach()
  list(JOIN MONDREL_MOC_DROPPED "|" MONDREL_MOC_DROPPED)
  set(MONDREL_MOC "${CMAKE_BINARY_DIR}/mondrel_moc")
  configure_file(${CMAKE_CURRENT_LIST_DIR}/mondrel_moc.in "${MONDREL_MOC}" @ONLY)
  file(CHMOD "${MONDREL_MOC}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

function(mondrel_moc_without_system_includes dir)
  if(NOT MONDREL_MOC)
    return()
  endif()
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_property(TARGET ${t} PROPERTY AUTOMOC_EXECUTABLE "${MONDREL_MOC}")
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(d ${subdirs})
    mondrel_moc_without_system_includes("${d}")
  endforeach()
endfunction()
