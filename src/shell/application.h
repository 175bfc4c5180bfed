#pragma once
// The program from process start to exit.

namespace ovax::shell {

int runApplication(int argc, char** argv);

}  // namespace ovax::shell
