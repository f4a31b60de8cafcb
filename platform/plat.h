/* The platform layer: the few operating-system services the module and the
 * host meet through. One copy per process (a shared library), so that a
 * window class the host registers is seen by the module it loads. */
#ifndef TAX_PLATFORM_PLAT_H
#define TAX_PLATFORM_PLAT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLAT_API __attribute__((visibility("default")))

/* Window classes: a name and its window-procedure field. Registering a name
 * that exists fails (0); a null name or field fails too. */
PLAT_API int plat_RegisterClass(const char* className, void* windowProc);
PLAT_API int plat_UnregisterClass(const char* className);
/* The window-procedure field of a registered class, or null. */
PLAT_API void* plat_GetClassWindowProc(const char* className);

/* The application object's window handle. */
PLAT_API intptr_t plat_GetAppHandle(void);
PLAT_API void plat_SetAppHandle(intptr_t handle);

/* The message pump: ProcessMessages runs the hook the host installed, or
 * does nothing. */
typedef void (*plat_MessageHook)(void);
PLAT_API void plat_SetMessageHook(plat_MessageHook hook);
PLAT_API void plat_ProcessMessages(void);

/* Texts handed across the C boundary: a copy of s (null gives an empty
 * text), freed by the receiver with plat_StrFree. */
PLAT_API char* plat_StrAlloc(const char* s);
PLAT_API void plat_StrFree(char* s);

#ifdef __cplusplus
}
#endif

#endif
