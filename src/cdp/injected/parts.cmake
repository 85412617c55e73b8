# The page script's parts, in the order join.cmake puts them into the one script the engine injects.
# Each is a piece of one function body: the order is for reading, names are shared across parts.
set(tavelin_page_script_parts
    common.js
    text.js
    roles.js
    accessible_name.js
    query.js
    preview.js
    states.js
    pointer.js
    press_watch.js
    fill.js
    calls.js
)
