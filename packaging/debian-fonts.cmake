# Run by CPack over its staging tree, before it packs (CPACK_PRE_BUILD_SCRIPTS): the full fonts the
# game falls back on are Debian's own DejaVu files, so the package links to fonts-dejavu-core's
# copies (and depends on it) instead of shipping them twice. A plain `cmake --install` keeps its
# own copies, which run from any prefix. The small cut fonts are the game's and stay.
set(full "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share/games/quizdeck/assets/fonts/full")
set(system /usr/share/fonts/truetype/dejavu)
file(GLOB fonts RELATIVE "${full}" "${full}/*.ttf")
if(NOT fonts)
  message(FATAL_ERROR "debian-fonts: no full fonts staged in ${full}")
endif()
foreach(font ${fonts})
  # Linked only when the file is the very one Debian ships: the game draws exactly as it was tested.
  file(SHA256 "${full}/${font}" ours)
  if(NOT EXISTS "${system}/${font}")
    message(FATAL_ERROR "debian-fonts: ${system}/${font} is missing (install fonts-dejavu-core)")
  endif()
  file(SHA256 "${system}/${font}" theirs)
  if(NOT ours STREQUAL theirs)
    message(FATAL_ERROR "debian-fonts: assets/fonts/full/${font} is not fonts-dejavu-core's ${font}; "
                        "ship it as a copy (drop this link and the dependency) or take Debian's")
  endif()
  file(REMOVE "${full}/${font}")
  file(CREATE_LINK "../../../../../fonts/truetype/dejavu/${font}" "${full}/${font}" SYMBOLIC)
endforeach()
