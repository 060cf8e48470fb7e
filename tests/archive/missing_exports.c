/* A libPackwell.so that has the initialisation export only, so that the
 * loader's report of missing exports can be seen. Plain C: it also shows that
 * the component's header compiles as C. */
#define PACKWELL_BUILDING_COMPONENT
#include "components/archive/packwell.h"

PACKWELL_API int32_t ArkoDllInitEx2(const PackwellInitBlock* block) {
  return block != 0 && block->size == sizeof *block ? PACKWELL_OK : PACKWELL_ERR_BLOCK;
}
