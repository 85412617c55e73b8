/*
 * Sets one option on a listening socket, chosen by platform; it has to be called before the socket
 * is bound.
 */
#include "console-sim/listen_socket_options.h"

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace tavelin::sim {

void set_exclusive_listen_options(std::uintptr_t socket_handle)
{
    int yes = 1;
#ifdef _WIN32
    // On Windows, SO_REUSEADDR would let another socket take the same port, hence the exclusive
    // option.
    setsockopt(static_cast<SOCKET>(socket_handle), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
        reinterpret_cast<const char *>(&yes), sizeof yes);
#else
    setsockopt(static_cast<int>(socket_handle), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
#endif
}

} // namespace tavelin::sim
