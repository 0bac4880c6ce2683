#pragma once

// The console texts of the command line, written out byte for byte.

#include <string>

inline const std::string kVersionLine = "Zorvik 单机版 0.3.1\n";

inline const std::string kUsage =
    "用法: Zorvik.exe [端口] [--no-browser] [--lan]\n"
    "  端口          不填=随机挑一个空闲端口\n"
    "  --no-browser  启动后不自动打开浏览器\n"
    "  --lan         绑 0.0.0.0，同一局域网里的手机/平板也能打开（首次可能弹防火墙授权）\n"
    "  --version     打印版本号\n";
