// libssh and libtelnet are loaded by the first call that needs them, not at
// every start: rendering files never calls a board, and libssh brings
// libcrypto and Kerberos with it, a millisecond of loading and relocation in
// each process. The transports call the libraries' functions as their
// headers declare them; each one they use is defined here as a forward to
// the library's own. A library is loaded and all of its functions bound at
// once, so a forward never finds one missing in the middle of a call.
//
// A transport that starts using another function of its library adds it to
// the library's table below (the link fails until it does).
#include <dlfcn.h>
#include <libssh/libssh.h>
#include <libtelnet.h>

#include <string>

#include "platform/line.h"

// Result, name, parameters, arguments.
#define VELLOX_LIBSSH_FUNCTIONS(X)                                                                \
    X(int, ssh_blocking_flush, (ssh_session session, int timeout), (session, timeout))            \
    X(int, ssh_channel_close, (ssh_channel channel), (channel))                                   \
    X(void, ssh_channel_free, (ssh_channel channel), (channel))                                   \
    X(int, ssh_channel_is_closed, (ssh_channel channel), (channel))                               \
    X(int, ssh_channel_is_eof, (ssh_channel channel), (channel))                                  \
    X(ssh_channel, ssh_channel_new, (ssh_session session), (session))                             \
    X(int, ssh_channel_open_session, (ssh_channel channel), (channel))                            \
    X(int, ssh_channel_read_nonblocking,                                                          \
      (ssh_channel channel, void* dest, uint32_t count, int is_stderr),                           \
      (channel, dest, count, is_stderr))                                                          \
    X(int, ssh_channel_request_pty_size,                                                          \
      (ssh_channel channel, const char* term, int cols, int rows), (channel, term, cols, rows))   \
    X(int, ssh_channel_request_shell, (ssh_channel channel), (channel))                           \
    X(uint32_t, ssh_channel_window_size, (ssh_channel channel), (channel))                        \
    X(int, ssh_channel_write, (ssh_channel channel, const void* data, uint32_t len),              \
      (channel, data, len))                                                                       \
    X(void, ssh_clean_pubkey_hash, (unsigned char** hash), (hash))                                \
    X(int, ssh_connect, (ssh_session session), (session))                                         \
    X(void, ssh_disconnect, (ssh_session session), (session))                                     \
    X(void, ssh_free, (ssh_session session), (session))                                           \
    X(const char*, ssh_get_error, (void* error), (error))                                         \
    X(socket_t, ssh_get_fd, (ssh_session session), (session))                                     \
    X(char*, ssh_get_fingerprint_hash,                                                            \
      (enum ssh_publickey_hash_type type, unsigned char* hash, size_t len), (type, hash, len))    \
    X(int, ssh_get_poll_flags, (ssh_session session), (session))                                  \
    X(int, ssh_get_publickey_hash,                                                                \
      (const ssh_key key, enum ssh_publickey_hash_type type, unsigned char** hash, size_t* hlen), \
      (key, type, hash, hlen))                                                                    \
    X(int, ssh_get_server_publickey, (ssh_session session, ssh_key * key), (session, key))        \
    X(void, ssh_key_free, (ssh_key key), (key))                                                   \
    X(enum ssh_keytypes_e, ssh_key_type, (const ssh_key key), (key))                              \
    X(const char*, ssh_key_type_to_char, (enum ssh_keytypes_e type), (type))                      \
    X(ssh_session, ssh_new, (void), ())                                                           \
    X(int, ssh_options_get, (ssh_session session, enum ssh_options_e type, char** value),         \
      (session, type, value))                                                                     \
    X(int, ssh_options_set, (ssh_session session, enum ssh_options_e type, const void* value),    \
      (session, type, value))                                                                     \
    X(int, ssh_pki_import_privkey_file,                                                           \
      (const char* filename, const char* passphrase, ssh_auth_callback auth_fn, void* auth_data,  \
       ssh_key* pkey),                                                                            \
      (filename, passphrase, auth_fn, auth_data, pkey))                                           \
    X(enum ssh_known_hosts_e, ssh_session_is_known_server, (ssh_session session), (session))      \
    X(int, ssh_session_update_known_hosts, (ssh_session session), (session))                      \
    X(void, ssh_set_blocking, (ssh_session session, int blocking), (session, blocking))           \
    X(void, ssh_string_free_char, (char* s), (s))                                                 \
    X(int, ssh_userauth_agent, (ssh_session session, const char* username), (session, username))  \
    X(int, ssh_userauth_kbdint, (ssh_session session, const char* user, const char* submethods),  \
      (session, user, submethods))                                                                \
    X(int, ssh_userauth_kbdint_getnprompts, (ssh_session session), (session))                     \
    X(const char*, ssh_userauth_kbdint_getprompt,                                                 \
      (ssh_session session, unsigned int i, char* echo), (session, i, echo))                      \
    X(int, ssh_userauth_kbdint_setanswer,                                                         \
      (ssh_session session, unsigned int i, const char* answer), (session, i, answer))            \
    X(int, ssh_userauth_list, (ssh_session session, const char* username), (session, username))   \
    X(int, ssh_userauth_none, (ssh_session session, const char* username), (session, username))   \
    X(int, ssh_userauth_password,                                                                 \
      (ssh_session session, const char* username, const char* password),                          \
      (session, username, password))                                                              \
    X(int, ssh_userauth_publickey,                                                                \
      (ssh_session session, const char* username, const ssh_key privkey),                         \
      (session, username, privkey))                                                               \
    X(int, ssh_userauth_publickey_auto,                                                           \
      (ssh_session session, const char* username, const char* passphrase),                        \
      (session, username, passphrase))

// The table takes the name of another macro, X, and applies it to each row, so one row yields
// three things: a pointer member (VELLOX_POINTER), its lookup (VELLOX_BIND) and a global function
// (VELLOX_FORWARD_TELNET). Parameters and arguments stand in parentheses so that their commas do
// not split them into further macro arguments. The arguments must repeat the parameter names in
// the same order, since the forward pastes both as they are.
#define VELLOX_LIBTELNET_FUNCTIONS(X)                                                    \
    X(telnet_t*, telnet_init,                                                            \
      (const telnet_telopt_t* telopts, telnet_event_handler_t eh, unsigned char flags,   \
       void* user_data),                                                                 \
      (telopts, eh, flags, user_data))                                                   \
    X(void, telnet_free, (telnet_t * telnet), (telnet))                                  \
    X(void, telnet_recv, (telnet_t * telnet, const char* buffer, size_t size),           \
      (telnet, buffer, size))                                                            \
    X(void, telnet_negotiate, (telnet_t * telnet, unsigned char cmd, unsigned char opt), \
      (telnet, cmd, opt))                                                                \
    X(void, telnet_send, (telnet_t * telnet, const char* buffer, size_t size),           \
      (telnet, buffer, size))                                                            \
    X(void, telnet_subnegotiation,                                                       \
      (telnet_t * telnet, unsigned char telopt, const char* buffer, size_t size),        \
      (telnet, telopt, buffer, size))                                                    \
    X(void, telnet_ttype_is, (telnet_t * telnet, const char* ttype), (telnet, ttype))

namespace vellox::net {

namespace {

// (`name` declares a member: it takes no parentheses.)
#define VELLOX_POINTER(result, name, parameters, arguments) \
    decltype(&::name) name = nullptr;  // NOLINT(bugprone-macro-parentheses)
// Holds one pointer for each row of the table, named like the function it points to. Its type
// comes from the library's header through decltype(&::name), not from the row; the leading ::
// selects the global function rather than the member being declared. The pointers start null and
// are filled by load, so only a struct that load has returned may be called through.
struct Libssh {
    // dlopen searches for exactly this name, ABI number included, so a library installed only
    // under another number is not taken. The signatures are fixed by the header at build time; the
    // number here has to fit that header.
    static constexpr const char* kName = "libssh.so.4";
    static constexpr const char* kTransport = "ssh";
    VELLOX_LIBSSH_FUNCTIONS(VELLOX_POINTER)
};
// Has the same shape as Libssh because load and bind read kName and kTransport from whichever
// struct they are given. Another library would need its own struct, table, accessor and forwards.
struct Libtelnet {
    static constexpr const char* kName = "libtelnet.so.2";
    static constexpr const char* kTransport = "telnet";
    VELLOX_LIBTELNET_FUNCTIONS(VELLOX_POINTER)
};
#undef VELLOX_POINTER

// Binds one function of the open library, or says which one it lacks.
template <typename Library, typename Function>
void bind(void* handle, const char* name, Function& function) {
    // The lookup goes through this library's handle, not the whole program: the program defines
    // forwards under the same names, and a pointer that led back to its own forward would call
    // itself without end. Function is deduced from the member, so the cast yields the type the
    // header declares.
    function = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!function) {
        throw LineError(std::string(Library::kTransport) + " calls need " + Library::kName +
                        ", which has no " + name);
    }
}

// The library opened with every function bound; LineError naming it when
// it cannot be loaded (the next call tries again).
template <typename Library, typename BindAll>
Library load(BindAll bindAll) {
    // RTLD_NOW resolves the library's own undefined symbols here, so a broken dependency shows up
    // as a failed load and not in the middle of a call. RTLD_LOCAL keeps its symbols from serving
    // objects loaded later.
    void* handle = ::dlopen(Library::kName, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        throw LineError(std::string(Library::kTransport) + " calls need " + Library::kName +
                        ", which cannot be loaded: " + ::dlerror());
    }
    // The pointers are gathered in a local object, so when a lookup throws halfway, no caller gets
    // to see a partly filled set.
    Library library;
    try {
        bindAll(handle, library);
    } catch (const LineError&) {
        ::dlclose(handle);
        // The LineError from bind passes on unchanged, and with it the name of the function that
        // was not found; the pointers bound before it go with the local object, so none outlives
        // the closed handle.
        throw;
    }
    // The handle is dropped without dlclose on purpose of lifetime: the returned pointers lead
    // into the library, which must stay mapped for as long as they can be called, here until the
    // process ends.
    return library;
}

// Works only where `handle`, `library` and the type alias `Library` are in scope, as in the two
// lambdas below. The row for telnet_free becomes bind<Library>(handle, "telnet_free",
// library.telnet_free); with its own semicolon, so the table is used without one.
#define VELLOX_BIND(result, name, parameters, arguments) bind<Library>(handle, #name, library.name);

const Libssh& libssh() {
    // The language runs this initialisation once, even when several threads arrive together: the
    // others wait for it. When load throws, the static stays uninitialised, which is what lets a
    // later call try again. The lambda is needed because load is a template and cannot name a
    // table; the macro has to be expanded where the struct is known.
    static const Libssh loaded = load<Libssh>([](void* handle, Libssh& library) {
        using Library = Libssh;
        VELLOX_LIBSSH_FUNCTIONS(VELLOX_BIND)
    });
    return loaded;
}

// Kept apart from libssh() with a static of its own, so a telnet call does not load libssh, nor an
// ssh call libtelnet.
const Libtelnet& libtelnet() {
    static const Libtelnet loaded = load<Libtelnet>([](void* handle, Libtelnet& library) {
        using Library = Libtelnet;
        // Becomes seven bind calls in table order, so when several functions are missing the
        // message names the first of them.
        VELLOX_LIBTELNET_FUNCTIONS(VELLOX_BIND)
    });
    return loaded;
}

#undef VELLOX_BIND

}  // namespace

}  // namespace vellox::net

// Defines the global function that the transports link against; extern "C" gives it the plain name
// the header declares. For ssh_new the body is return vellox::net::libssh().ssh_new (); where the
// inner name is the pointer member, so the forward does not call itself. Returning a void
// expression is valid C++, so rows without a result need no second macro. Whichever forward runs
// first loads the library, and so can throw LineError.
#define VELLOX_FORWARD_SSH(result, name, parameters, arguments) \
    extern "C" result name parameters {                         \
        return vellox::net::libssh().name arguments;            \
    }
#define VELLOX_FORWARD_TELNET(result, name, parameters, arguments) \
    extern "C" result name parameters {                            \
        return vellox::net::libtelnet().name arguments;            \
    }
// Both expansions stand outside the namespace because the headers declare these functions
// globally. A row whose types disagree with the header conflicts with that declaration and does
// not compile.
VELLOX_LIBSSH_FUNCTIONS(VELLOX_FORWARD_SSH)
VELLOX_LIBTELNET_FUNCTIONS(VELLOX_FORWARD_TELNET)
