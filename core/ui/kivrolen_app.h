#pragma once

class KivrolenApp {
public:
    static int Run(int argc, char** argv);
};
