// objectstore-check: reads store files apart from the program that asked (see
// src/files_check.h). Whatever LMDB does on a damaged page ends this process only; the program
// hears how it ended.
#include "files_check.h"

#include <cerrno>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) return 2;
    std::string input;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        input.append(buffer, static_cast<size_t>(n));
    }
    const std::string answer = objectstore::detail::answerCheck(argv[1], argv[2], input);
    for (size_t done = 0; done < answer.size();) {
        const ssize_t n = write(STDOUT_FILENO, answer.data() + done, answer.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Without running exit handlers: a read that met damage may have left LMDB's memory as the
    // guard's jump found it.
    _exit(0);
}
