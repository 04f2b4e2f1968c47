for (const same of document.querySelectorAll('.same')) {
  const first = document.querySelector('#line-' + same.dataset.line + ' audio');
  if (first) same.prepend(first.cloneNode(false));
}
for (const audio of document.querySelectorAll('audio')) {
  const note = audio.parentElement.querySelector('.decoded');
  const found = () => {
    audio.dataset.duration = audio.duration.toFixed(3);
    note.textContent = audio.duration.toFixed(2) + '\u00a0s';
  };
  const failed = () => {
    audio.dataset.error = 'yes';
    note.textContent = 'this browser cannot play it';
    note.className = 'decoded failure';
  };
  if (audio.readyState >= 1) found(); else audio.addEventListener('loadedmetadata', found);
  if (audio.error) failed(); else audio.addEventListener('error', failed);
}
