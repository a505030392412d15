# libplist is the baseline the property-list benchmark compares against; nothing else links it.
if(TARGET bench_plist)
  pkg_check_modules(LIBPLIST REQUIRED IMPORTED_TARGET libplist-2.0)
  target_link_libraries(bench_plist PRIVATE PkgConfig::LIBPLIST)
endif()
