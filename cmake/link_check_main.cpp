// The entry point of the link-check programs (cmake/folder_library.cmake). They are linked,
// never run: linking them is the check.
int main() {
    return 0;
}
