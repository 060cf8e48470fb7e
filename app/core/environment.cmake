# The environment services of app_core: folders, the INI settings file, the
# file association, the single-instance lock.
target_sources(app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/file_association.cpp
  ${CMAKE_CURRENT_LIST_DIR}/instance_lock.cpp
)
