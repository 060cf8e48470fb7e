target_sources(app_core PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/environment.cpp
)
