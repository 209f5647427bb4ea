#pragma once
// A visitor for std::visit made of lambdas, one per alternative: Overloaded{[](const A&) {…}, …}.
namespace parlane {

template <typename... Fs> struct Overloaded : Fs... { using Fs::operator()...; };

} // namespace parlane
