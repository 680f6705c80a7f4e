#pragma once
// The users' REST calls over the program's one HTTP client. The requests name no shop: the
// server acts on the shop of the signed-in user.
#include "features/users/paginated_users.h"

#include <QString>
#include <qcoro/qcorotask.h>

class UserService {
public:
    // GET "/users" with "page" and "search" (always sent, also when empty).
    QCoro::Task<PaginatedUsers> fetchUsers(int page, QString search);
    // POST "/users" with the body the user form built.
    QCoro::Task<void> createUser(jsonio::Json body);
    // PUT "/users/<id>".
    QCoro::Task<void> updateUser(qint64 id, jsonio::Json body);
    // DELETE "/users/<id>".
    QCoro::Task<void> deleteUser(qint64 id);
};
