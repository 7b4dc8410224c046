#pragma once
// The result of a call that can fail, where the failure is told to the user: success, or
// the reason in words and the errno behind it (0 when the failure is not the system's).
// [[nodiscard]]: a caller that drops one drops an error, and the compiler says so.

#include <string>

namespace glintdeck {

class [[nodiscard]] Outcome {
  public:
    Outcome() = default;  // success

    // The system's failure `error_number`, in the system's own words ("No space left on
    // device"); 0 is success.
    static Outcome from_errno(int error_number);
    // A failure in words, with the errno behind it when there is one. An empty reason is
    // given the system's text for the errno, or "failed".
    static Outcome failure(std::string reason, int error_number = 0);

    bool ok() const { return reason_.empty(); }
    int error_number() const { return error_number_; }
    const std::string& reason() const { return reason_; }

  private:
    int error_number_ = 0;
    std::string reason_;  // empty exactly on success
};

}  // namespace glintdeck
