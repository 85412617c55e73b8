# tavelin_require(FOUND_VARIABLE "what" "Debian packages"): stops the configure step with a message
# naming the packages that bring a missing dependency, instead of leaving a program or test out.
function(tavelin_require found what packages)
    if(NOT ${found})
        message(FATAL_ERROR "${what} not found: install ${packages} (scripts/install-deps.sh installs them)")
    endif()
endfunction()
