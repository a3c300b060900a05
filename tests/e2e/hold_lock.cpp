// Holds an exclusive lock on bytes of a file, as another program stopped in
// the middle of its commit would, until it is ended. For the end-to-end
// tests of lock waits. Says "held" on standard output once it has the lock.
// Usage: vexlor-hold-lock FILE START LENGTH
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vexlor-hold-lock FILE START LENGTH\n");
    return 2;
  }
  const int fd = ::open(argv[1], O_RDWR);
  if (fd < 0) {
    std::perror(argv[1]);
    return 1;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(std::strtoll(argv[2], nullptr, 10));
  lock.l_len = static_cast<off_t>(std::strtoll(argv[3], nullptr, 10));
  if (::fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
    std::perror("lock");
    return 1;
  }
  std::printf("held\n");
  std::fflush(stdout);
  for (;;) ::pause();
}
