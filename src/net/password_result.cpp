#include "net/password_result.h"

#include <string.h>

namespace bm {

void wipePassword(std::string& password) {
    // explicit_bzero is not left out as a store the program never reads.
    explicit_bzero(password.data(), password.size());
    password.clear();
}

}  // namespace bm
